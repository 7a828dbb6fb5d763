#pragma once

#include "link/COMMIntf.h"
#include "link/MIDIMessageListener.h"

/**
    The packet layer's bridge to the connection state machine: adds F0 and F7 to outgoing
    bytes and fires the send event (only while isCanSendUserMsg is set), and hands the raw
    bytes of every incoming message to its listeners.
*/
class CMIDIUsbIntf : public COMMIntf,
                     public MIDIMessageListener
{
public:
    CMIDIUsbIntf() = default;
    ~CMIDIUsbIntf() override = default;

    /** Frames and sends the bytes; dropped while isCanSendUserMsg is clear. */
    int send (const juce::uint8* bytes, int length) override;

    /** Passes the message's raw bytes to every COMMReciverListener. */
    void onMessage (const juce::MidiMessage& message) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMIDIUsbIntf)
};
