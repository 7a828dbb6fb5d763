#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Receives every message that comes in from the pedal's opened input, on the MIDI input
    thread. Implemented by the packet layer's transport adapter. */
class MIDIMessageListener
{
public:
    /** One incoming message. */
    virtual void onMessage (const juce::MidiMessage& message) = 0;

    virtual ~MIDIMessageListener() = default;
};
