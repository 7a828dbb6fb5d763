/*
 * Tests for prepareIR, using synthetic impulse responses from makeDecayingIR. One test checks how
 * much leading silence is trimmed, through shift and frames. The other checks that the gain is set
 * by the louder channel's energy near the peak. energyAroundPeak recomputes that energy on its
 * own, both from the input and from the prepared samples. Each case prints its onset or name on
 * failure.
 */
#include <gtest/gtest.h>

#include "codec/HrirCodec.h"
#include "codec/IREncoder.h"

#include <cmath>

namespace
{
    // A click at the onset frame followed by a decaying tail; levels per channel.
    std::vector<float> makeDecayingIR (int frames, int channels, int onset, const float* levels)
    {
        // Samples are interleaved frame by frame, so frame i of channel c sits at index i *
        // channels + c; every frame before onset stays zero.
        std::vector<float> samples ((size_t) frames * (size_t) channels, 0.0f);

        // Every seventh frame after onset is a full-height click on the exponential envelope, and
        // the frames between sit at 0.3 of it; for example, frame onset + 7 gives level *
        // exp(-0.014).
        for (int i = onset; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                samples[(size_t) (i * channels + c)] = levels[c] * std::exp (-0.002f * (float) (i - onset))
                                                       * ((i - onset) % 7 == 0 ? 1.0f : 0.3f);

        return samples;
    }

    // Sums the squared samples of one channel over up to 22050 frames either side of peakFrame,
    // clipped to the range from onset to frames; an onset of -1 leaves only the clip at zero.
    float energyAroundPeak (const std::vector<float>& samples, int frames, int channels, int channel, int peakFrame, int onset)
    {
        const auto left = juce::jmax (0, juce::jmax (peakFrame - 22050, onset));
        const auto right = juce::jmin (peakFrame + 22050, frames);
        float sum = 0.0f;

        for (int i = left; i < right; ++i)
            sum += samples[(size_t) (i * channels + channel)] * samples[(size_t) (i * channels + channel)];

        return sum;
    }
}

TEST (IREncoderTrim, SilenceBeforeTheOnsetIsTrimmedUpToAThousandFrames)
{
    struct Case { int onset; int shift; };
    // Each onset is paired with its expected shift: the shift follows the onset up to 1000 and
    // then stays at 1000, so onset 5000 still starts the result 4000 frames before its click.
    const Case cases[] = { { 0, 0 }, { 1, 1 }, { 500, 500 }, { 999, 999 }, { 1000, 1000 }, { 1001, 1000 }, { 5000, 1000 } };
    const float levels[] = { 0.8f };

    for (const auto& c : cases)
    {
        // Every case uses irMinimumFrames as its length, so frames - shift is the expected trimmed
        // length.
        const auto frames = irMinimumFrames;
        const auto ir = makeDecayingIR (frames, 1, c.onset, levels);

        PreparedIR prepared;
        juce::String error;
        ASSERT_TRUE (prepareIR (ir.data(), frames, 1, prepared, error)) << c.onset;

        EXPECT_EQ (prepared.shift, c.shift) << c.onset;
        EXPECT_EQ (prepared.frames, frames - c.shift) << c.onset;

        // The click lands at onset - shift; nothing before it.
        const auto at = c.onset - c.shift;
        // The IR is mono here, so the frame index is also the sample index.
        EXPECT_GT (prepared.samples[(size_t) at], 0.0f) << c.onset;

        for (int i = 0; i < at; ++i)
            ASSERT_EQ (prepared.samples[(size_t) i], 0.0f) << c.onset << " frame " << i;
    }
}

TEST (IREncoderGain, TheLouderChannelSetsTheGain)
{
    struct Case { const char* name; float left; float right; };
    const Case cases[] = {
        { "louder left",   0.9f, 0.2f },
        { "louder right",  0.2f, 0.9f },
        { "right alone",   0.0f, 0.6f },
        { "equal",         0.5f, 0.5f },
    };

    for (const auto& c : cases)
    {
        const int frames = irMinimumFrames, onset = 300;
        const float levels[] = { c.left, c.right };
        const auto ir = makeDecayingIR (frames, 2, onset, levels);

        // The onset is taken from channel 0; with channel 0 silent, nothing is trimmed.
        const auto onsetSeen = c.left > 0.0f ? onset : -1;
        const auto peakFrame = onset;
        // The gain 0.5 / sqrt(louder) scales the louder channel's energy to 0.25, which is checked
        // again on the output below.
        const auto louder = juce::jmax (energyAroundPeak (ir, frames, 2, 0, peakFrame, onsetSeen),
                                        energyAroundPeak (ir, frames, 2, 1, peakFrame, onsetSeen));

        PreparedIR prepared;
        juce::String error;
        ASSERT_TRUE (prepareIR (ir.data(), frames, 2, prepared, error)) << c.name;
        EXPECT_FLOAT_EQ (prepared.gain, 0.5f / std::sqrt (louder)) << c.name;

        // The louder channel of the result carries an energy of 0.25 around its peak.
        const auto shifted = onsetSeen >= 0 ? onsetSeen - prepared.shift : -1;
        const auto loud = c.right > c.left ? 1 : 0;
        // Trimming moves the peak left by the shift, so the peak frame and the onset are both
        // taken relative to the trimmed start.
        EXPECT_NEAR (energyAroundPeak (prepared.samples, prepared.frames, 2, loud, peakFrame - prepared.shift, shifted), 0.25f, 1.0e-3f)
            << c.name;
    }
}
