#pragma once

#include "link/DataListener.h"
#include "link/LinkListenerList.h"
#include "link/MIDIReciverListener.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <map>

/**
    The message handler: turns what the packet layer delivers into DataListener calls. A
    complete message is a list of typed items {type, length, value}, little-endian; the
    handler registered for each type runs. Known types: 0x2001 (device state) and 0x2002,
    0x200A (firmware version).

    Process-wide; created with the hub, deleted at shutdown.
*/
class ReceivedMsgHandle : public juce::DeletedAtShutdown,
                          public MIDIReciverListener
{
public:
    using DataListeners = LinkListenerList<DataListener>;
    using ItemHandler = std::function<void (const void* item, int itemLength, DataListeners&)>;

    ~ReceivedMsgHandle() override;

    /** The instance, created and wired on first use. */
    static ReceivedMsgHandle* getInstance();

    /** The instance, or null when none exists. */
    static ReceivedMsgHandle* getInstanceWithoutCreating() noexcept;

    //==============================================================================
    void onProgramChange (const juce::uint8*, int) override {}
    void onControlChange (const juce::uint8*, int) override {}

    /** Parses one complete message, holding the message-thread lock. */
    void onPacket (const juce::uint8* bytes, int length) override;

    /** The register-form state reply: its byte 13 is the state. */
    void onStateReply (const juce::uint8* bytes, int length) override;

    /** A firmware-update message from the pedal. */
    void onRawSysEx (const juce::uint8* bytes, int length) override;

    /** The packet layer finished sending a message. */
    void onProgress (int sent, int total) override;

    //==============================================================================
    /** Item 0x2001: the state in value bytes 0-1; 0 while the preset store is not ready. */
    static void onDeviceStateItem (const void* item, int itemLength, DataListeners& listeners);

    /** Items 0x2002 and 0x200A: the version text. */
    static void onVersionItem (const void* item, int itemLength, DataListeners& listeners);

    /** The version text for four value bytes: "V" (byte 0 non-zero) or "B", a space and
        bytes 1 to 3 as decimal numbers joined by dots. */
    static juce::String makeVersionText (const juce::uint8* value);

    /** Told of every report. */
    DataListeners dataListeners;

private:
    ReceivedMsgHandle();

    std::map<int, ItemHandler> handlers;
    juce::SpinLock handlerLock;

    static std::atomic<ReceivedMsgHandle*> instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReceivedMsgHandle)
};
