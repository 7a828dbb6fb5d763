#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** Bytes as the tests compare them: a failure prints each one. */
using Bytes = std::vector<juce::uint8>;

/** The bytes of a file as they are now (none when it is missing or cannot be read). */
inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

/** The bytes of a MIDI message as they go over the wire. */
inline Bytes bytesOf (const juce::MidiMessage& message)
{
    return Bytes (message.getRawData(), message.getRawData() + message.getRawDataSize());
}
