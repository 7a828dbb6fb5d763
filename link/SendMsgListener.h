#pragma once

#include <juce_core/juce_core.h>

/** The hub's requests toward the pedal. Implemented by the command sender. */
class SendMsgListener
{
public:
    virtual ~SendMsgListener() = default;

    /** Queues a read of the firmware version. */
    virtual void requestFirmwareVersion() = 0;

    /** Closes the pedal's ports. */
    virtual void requestDisconnect() = 0;

    /** Sends the two enter-update commands. */
    virtual void enterUpdateMode() = 0;

    /** Sends one message of F0, the bytes and F7. */
    virtual void sendRawMessage (const juce::uint8* bytes, int length) = 0;
};
