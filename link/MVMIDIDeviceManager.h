#pragma once

#include "link/LinkListenerList.h"
#include "link/MIDIDeviceInterfaceListener.h"
#include "link/MIDIDeviceListener.h"

#include <juce_events/juce_events.h>

/**
    The device-connection manager: receives the state machine's connection events and hands
    them to its MIDIDeviceInterfaceListeners (the hub). Its creation starts the state machine's
    100 ms tick and so the search for the pedal.

    Process-wide; deleted at shutdown.
*/
class MVMIDIDeviceManager : public juce::DeletedAtShutdown,
                            public MIDIDeviceListener
{
public:
    ~MVMIDIDeviceManager() override;

    /** The instance, created on first use (which starts the tick). */
    static MVMIDIDeviceManager* getInstance();

    /** The instance, or null when none exists. */
    static MVMIDIDeviceManager* getInstanceWithoutCreating() noexcept;

    /** 0 connected, 1 disconnected, 2 disconnect requested; anything else is only printed. */
    void conectEvent (int event) override;

    /** Told of connection events. */
    LinkListenerList<MIDIDeviceInterfaceListener> interfaceListeners;

private:
    MVMIDIDeviceManager() = default;

    static std::atomic<MVMIDIDeviceManager*> instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MVMIDIDeviceManager)
};
