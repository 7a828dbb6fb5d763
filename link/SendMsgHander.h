#pragma once

#include "link/SendMsgListener.h"

#include <juce_events/juce_events.h>

/** The thread that starts the packet layer's 10 ms pump; its timer's callbacks run on the
    message thread. */
class SendMsgThread : public juce::Thread,
                      public juce::Timer
{
public:
    SendMsgThread();
    ~SendMsgThread() override;

    /** Starts the pump timer and ends. */
    void run() override;

    /** One step of the packet layer's pump. */
    void timerCallback() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SendMsgThread)
};

//==============================================================================
/**
    The command sender: turns the hub's requests into MIDI traffic. The firmware-version read
    goes through the packet queue; the enter-update commands, raw firmware-update messages and
    the disconnect request go straight to the state machine.

    Process-wide; created by the hub, deleted at shutdown.
*/
class SendMsgHander : public juce::DeletedAtShutdown,
                      public SendMsgListener,
                      public juce::MultiTimer
{
public:
    ~SendMsgHander() override;

    /** The instance, created on first use (its thread starts at once). */
    static SendMsgHander* getInstance();

    /** The instance, or null when none exists. */
    static SendMsgHander* getInstanceWithoutCreating() noexcept;

    /** Queues a read of item 0x2002 (command 0x11, payload 02 20 00 00). */
    void requestFirmwareVersion() override;

    /** Closes the pedal's ports through the state machine, on the message thread: a request
        made on another thread is posted there. */
    void requestDisconnect() override;

    /** Sends the two enter-update commands, each only while isCanSendUserMsg is set, on the
        message thread: a request made on another thread is posted there. */
    void enterUpdateMode() override;

    /** Sends F0, the bytes and F7, only while isCanSendUserMsg is set. */
    void sendRawMessage (const juce::uint8* bytes, int length) override;

    void timerCallback (int) override {}

    /** The pump's thread. */
    SendMsgThread sendThread;

private:
    SendMsgHander();

    static std::atomic<SendMsgHander*> instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SendMsgHander)
};
