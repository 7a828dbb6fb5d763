#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    The IR encoder: turns IR samples (48 kHz, interleaved float frames of one or two channels)
    into the image of a ".hrir" file. It trims the silence before the onset, normalises the
    energy around the main peak, computes the statistics and fills the four stages.
*/

/** Frames every IR is padded to before it is trimmed, so that stage 3 always holds at least two
    partitions once up to 1000 frames have been trimmed. */
constexpr int irMinimumFrames = 66536;

/** The result of the trim and normalisation that precede the encoding. */
struct PreparedIR
{
    std::vector<float> samples;   ///< frames x channels, interleaved, trimmed and scaled
    int frames = 0;               ///< frames after the trim
    int channels = 0;
    float gain = 0.0f;
    int shift = 0;                ///< frames trimmed from the start
};

/** Trims and normalises an IR (steps on the samples as read from the file; padded with zeros to
    irMinimumFrames). False, with error set to a message for the user, when the samples hold
    values that are not finite or no sound at all (the gain would not be finite). */
bool prepareIR (const float* interleaved, int frames, int channels, PreparedIR& result, juce::String& error);

/** Encodes a prepared IR into the bytes of a ".hrir" file with the codec's encodeIR. */
void encodePreparedIR (const PreparedIR& ir, juce::MemoryBlock& image);

/** prepareIR followed by encodePreparedIR. */
bool encodeIRImage (const float* interleaved, int frames, int channels, juce::MemoryBlock& image, juce::String& error);
