#pragma once

#include <juce_core/juce_core.h>

/**
    Everything that follows the pedal: the main component and the firmware-update engine.
    Every operation has an empty default body.

    Connection events come on the message thread; the state, the version and firmware-update
    messages on the MIDI input thread. A listener removes itself from the hub first thing in
    its destructor; it is not called once that removal has returned.
*/
class UpdateUIListener
{
public:
    virtual ~UpdateUIListener() = default;

    /** The first state of a connection (1 normal, 0 update mode) and whether a firmware file
        has been chosen. */
    virtual void deviceState (int /*state*/, bool /*firmwareFileChosen*/) {}

    /** The pedal's ports were opened. */
    virtual void deviceConnected() {}

    /** The pedal's ports were closed. */
    virtual void deviceDisconnected() {}

    /** A disconnect was requested while traffic was being handled. */
    virtual void deviceDisconnectRequested() {}

    /** The pedal's version text. */
    virtual void firmwareVersion (juce::String /*text*/) {}

    /** A firmware-update message from the pedal (F0 7E 48 ... F7). */
    virtual void updateMessage (int /*length*/, const juce::uint8* /*bytes*/) {}
};
