#pragma once

#include <juce_core/juce_core.h>

/**
    Requests toward the pedal and reports from the message handler. The hub implements them
    all; the message handler calls the reports (deviceState, firmwareVersion, rawMessage,
    sendProgress, packetReceived), the user interface and the firmware-update engine the
    requests. Every operation has an empty default body.
*/
class DataListener
{
public:
    virtual ~DataListener() = default;

    /** Asks the pedal link to disconnect. */
    virtual void requestDisconnect() {}

    /** The pedal's software state (1 normal operation, 0 firmware-update mode). */
    virtual void deviceState (int /*state*/) {}

    /** Asks the pedal for its firmware version through the packet queue. */
    virtual void requestFirmwareVersion() {}

    /** The pedal's version text: V or B, a space and three dot-separated numbers. */
    virtual void firmwareVersion (juce::String /*text*/) {}

    /** Sends the enter-update commands, then disconnects. */
    virtual void enterUpdateMode() {}

    /** A firmware-update message: direction 0 came from the pedal, 1 is to be sent to it. */
    virtual void rawMessage (int /*length*/, const juce::uint8* /*bytes*/, int /*direction*/) {}

    /** The packet layer finished sending a message. */
    virtual void sendProgress (int /*sent*/, int /*total*/) {}

    /** After every parsed message: its length, -1, -2, the item types it held, 0. */
    virtual void packetReceived (int /*length*/, int, int, juce::Array<int> /*types*/, int) {}
};
