#pragma once

#include "link/MIDIUSBFsm.h"

#include <juce_events/juce_events.h>

#include <atomic>

/**
    The owner of the connection state machine: runs its 100 ms tick, sends the connection
    handshake's state queries and carries the flag that gated senders consult.

    Process-wide; created on first use, deleted at shutdown.
*/
class MIDIManager : public juce::DeletedAtShutdown,
                    public juce::Timer
{
public:
    ~MIDIManager() override;

    /** The instance, created on first use. */
    static MIDIManager* getInstance();

    /** The instance, or null when none exists (for code that must not create it). */
    static MIDIManager* getInstanceWithoutCreating() noexcept;

    //==============================================================================
    /** The tick: fires the state machine's tick event. */
    void timerCallback() override;

    /** Schedules the state query one second ahead on the message thread and returns at once. */
    void sendDeviceState();

    /** The state query itself: sets isCanSendUserMsg, sends state query 1, pauses 100 ms and
        sends state query 2. Message thread. */
    void runStateQuery();

    /** Sends a complete message straight through the state machine's send event, without
        consulting isCanSendUserMsg (the state queries and the firmware-version poll). */
    void sendDirect (const juce::MidiMessage& message);

    /** Sends a complete message through the send event only while isCanSendUserMsg is set
        (the storage-mode request and other gated messages). Returns whether it was handed on. */
    bool sendGated (const juce::MidiMessage& message);

    /** Sends the storage-mode request with the given value, gated. */
    bool sendStorageModeRequest (int value);

    //==============================================================================
    /** The connection state machine. */
    MIDIUSBFsm fsm;

    /** Set by the first state query of the run and never cleared. */
    std::atomic<bool> isCanSendUserMsg { false };

private:
    MIDIManager();

    static std::atomic<MIDIManager*> instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDIManager)
};
