/*
 * Turns interleaved IR samples into a ".hrir" image in two steps. prepareIR pads the samples to
 * irMinimumFrames, finds the peak and the onset, scales by the energy in a window around the peak,
 * and trims up to 1000 frames before the onset. encodePreparedIR then hands that result to
 * encodeIR. encodeIRImage runs both in that order and stops at the first failure, leaving image
 * untouched.
 */
#include "codec/IREncoder.h"

#include "codec/HrirCodec.h"

#include <cmath>
#include <cstdio>
#include <cstring>

bool prepareIR (const float* input, int inputFrames, int channels, PreparedIR& result, juce::String& error)
{
    jassert (channels == 1 || channels == 2);

    // Padding lets a short or even empty input still yield irMinimumFrames minus shift frames; the
    // copy below fills only the input's own frames and leaves the rest zero.
    const auto frames = juce::jmax (inputFrames, irMinimumFrames);
    std::vector<float> buffer ((size_t) frames * (size_t) channels, 0.0f);

    if (inputFrames > 0)
        std::memcpy (buffer.data(), input, sizeof (float) * (size_t) inputFrames * (size_t) channels);

    // The main peak: the largest magnitude, the first frame that holds it (channel 0 first).
    float peak = 0.0f;
    int peakFrame = 0;

    for (int i = 0; i < frames; ++i)
    {
        for (int c = 0; c < channels; ++c)
        {
            const auto x = buffer[(size_t) (i * channels + c)];

            if (! std::isfinite (x))
            {
                error = TRANS ("The audio file holds samples that are not numbers.");
                return false;
            }

            if (std::abs (x) > peak)
            {
                peak = std::abs (x);
                peakFrame = i;
            }
        }
    }

    // The onset: the first frame where channel 0 rises above 1 % of the peak.
    int onset = -1;
    const auto threshold = 0.01f * peak;

    for (int i = 0; i < frames; ++i)
    {
        // Only a positive sample of channel 0 counts; an all-zero input leaves onset at -1 with a
        // threshold of 0.
        if (buffer[(size_t) (i * channels)] > threshold)
        {
            onset = i;
            break;
        }
    }

    // The window spans 22050 frames either side of the peak, never starting before the onset or
    // frame 0: peak 30000 and onset 500 give left 7950 and right 52050.
    auto left = onset >= 0 ? juce::jmax (peakFrame - 22050, onset) : peakFrame - 22050;
    left = juce::jmax (0, left);
    const auto right = juce::jmin (peakFrame + 22050, frames);

    std::printf ("left = %d , right = %d , Before loop: Norm[0]=%f, Norm[1]=%f\n", left, right, 0.0, 0.0);

    float norm[2] = { 0.0f, 0.0f };

    for (int c = 0; c < channels; ++c)
        for (int i = left; i < right; ++i)
        {
            const auto x = buffer[(size_t) (i * channels + c)];
            norm[c] += x * x;
        }

    std::printf ("After loop: Norm[0]=%f, Norm[1]=%f\n", (double) norm[0], (double) norm[1]);

    // 0.5 over the root energy of the louder channel; a silent window makes this 0.5/0, which is
    // infinite and refused by the check below.
    const auto gain = 0.5f / std::sqrt (juce::jmax (norm[0], norm[1]));

    if (! std::isfinite (gain))
    {
        error = TRANS ("The audio file holds no sound around its loudest point.");
        return false;
    }

    const auto shift = onset >= 0 ? juce::jmin (onset, 1000) : 0;
    const auto n = frames - shift;

    // Shifting left in place works because each read index is at or beyond its write index.
    for (size_t j = 0; j < (size_t) n * (size_t) channels; ++j)
        buffer[j] = buffer[j + (size_t) shift * (size_t) channels] * gain;

    buffer.resize ((size_t) n * (size_t) channels);

    result.samples = std::move (buffer);
    result.frames = n;
    result.channels = channels;
    result.gain = gain;
    result.shift = shift;
    return true;
}

bool encodeIRImage (const float* interleaved, int frames, int channels, juce::MemoryBlock& image, juce::String& error)
{
    PreparedIR ir;

    if (! prepareIR (interleaved, frames, channels, ir, error))
        return false;

    encodePreparedIR (ir, image);
    return true;
}

void encodePreparedIR (const PreparedIR& ir, juce::MemoryBlock& image)
{
    const auto encoded = encodeIR (ir.samples.data(), ir.frames, ir.channels, image);
    jassert (encoded);   // prepareIR always leaves enough frames of one or two channels
    juce::ignoreUnused (encoded);
}
