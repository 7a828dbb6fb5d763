/*
 * Tests analyseIR, whose results are read back through getIRStatistics after each call, so every
 * check belongs to the most recent analysis. The cases cover decorrelation for each channel
 * relation, the 2048-frame block count behind tailEnd, bodyEnd and riseScore, and bandRatio for a
 * low against a high sine. One test drives filterBlock directly on the shared work area and checks
 * that a section's state carries from one block into the next.
 */
#include <gtest/gtest.h>

#include "codec/IRStatistics.h"

#include <cmath>
#include <random>

namespace
{
    // Uniform noise in [-1, 1), reproducible through its seed.
    std::vector<float> noise (int frames, int channels, unsigned seed)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
        std::vector<float> v ((size_t) frames * (size_t) channels);
        for (auto& x : v)
            x = dist (rng);
        return v;
    }
}

TEST (IRStatistics, DecorrelationByChannelRelation)
{
    // rightFactor scales the left channel into the right one; mono has no right channel, and -1 is
    // the value it reports.
    struct Case { const char* name; float rightFactor; bool mono; float expected; };
    const Case cases[] = {
        { "mono", 0.0f, true, -1.0f },
        { "equal channels", 1.0f, false, 0.0f },
        { "opposite channels", -1.0f, false, 2.0f },
        { "one silent channel", 0.0f, false, 1.0f },
    };

    const auto left = noise (5000, 1, 1);

    for (const auto& c : cases)
    {
        std::vector<float> ir;
        // Builds interleaved frames, left then right, unless the case is mono.
        for (auto x : left)
        {
            ir.push_back (x);
            if (! c.mono)
                ir.push_back (x * c.rightFactor);
        }

        analyseIR (ir.data(), 5000, c.mono ? 1 : 2);
        EXPECT_NEAR (getIRStatistics().decorrelation, c.expected, 1.0e-5f) << c.name;
    }

    // All silent: finite, like one silent channel.
    std::vector<float> silent (2 * 5000, 0.0f);
    // With both channels silent, decorrelation must not come out as NaN or infinity from a zero
    // energy; it gives 1, the same as the one-silent-channel case.
    analyseIR (silent.data(), 5000, 2);
    EXPECT_TRUE (std::isfinite (getIRStatistics().decorrelation));
    EXPECT_EQ (getIRStatistics().decorrelation, 1.0f);
}

TEST (IRStatistics, WholeBlocksOnly)
{
    // 2048 frames or fewer: no block at all, riseScore is the negated zero.
    auto ir = noise (2048, 1, 2);
    analyseIR (ir.data(), 2048, 1);
    EXPECT_EQ (getIRStatistics().tailEnd, 0.0f);
    EXPECT_EQ (getIRStatistics().bodyEnd, 0.0f);
    EXPECT_EQ (getIRStatistics().bandRatio, 0.0f);
    EXPECT_EQ (getIRStatistics().riseScore, 0.0f);
    EXPECT_TRUE (std::signbit (getIRStatistics().riseScore));

    // A steady level: 4096 frames make one block (start 0), 4097 two (the second at 2048).
    ir = std::vector<float> (4097, 0.5f);
    // 4096 frames allow only the block at 0, so tailEnd is 0 seconds; 4097 frames allow a second
    // block at 2048, so 2048 / 44100 is about 0.0464 s.
    analyseIR (ir.data(), 4096, 1);
    EXPECT_EQ (getIRStatistics().tailEnd, 0.0f);
    analyseIR (ir.data(), 4097, 1);
    EXPECT_FLOAT_EQ (getIRStatistics().tailEnd, 2048.0f / 44100.0f);
    EXPECT_FLOAT_EQ (getIRStatistics().bodyEnd, 2048.0f / 44100.0f);

    // Stereo counts block starts in samples of both channels, then divides by the channels.
    std::vector<float> stereo (2 * 4097, 0.5f);
    analyseIR (stereo.data(), 4097, 2);
    EXPECT_FLOAT_EQ (getIRStatistics().tailEnd, 2048.0f / 44100.0f);
}

TEST (IRStatistics, RiseScoreCountsOnlyLouderBlocks)
{
    // Falling from the first block: nothing counts.
    std::vector<float> ir (5 * 2048 + 1);
    // Each 2048-frame block has level 1 / (1 + block number), so every block is quieter than the
    // one before it.
    for (size_t i = 0; i < ir.size(); ++i)
        ir[i] = 1.0f / (float) (1 + i / 2048);
    analyseIR (ir.data(), (int) ir.size(), 1);
    EXPECT_EQ (getIRStatistics().riseScore, 0.0f);
    EXPECT_TRUE (std::signbit (getIRStatistics().riseScore));

    // One block louder than the one before adds level / (previous + 0.0001) x level.
    std::fill (ir.begin(), ir.end(), 0.25f);
    std::fill (ir.begin() + 2048, ir.begin() + 4096, 0.5f);
    // 3 * 2048 + 1 frames give blocks at 0, 2048 and 4096; the third block falls back to 0.25, so
    // only the second one counts.
    analyseIR (ir.data(), 3 * 2048 + 1, 1);
    // Level is the root of the block's sum of squares: 2048 * 0.0625 gives sqrt(128) ≈ 11.31, and
    // 2048 * 0.25 gives sqrt(512) ≈ 22.63, so the score is about -(2.0 * 22.63) ≈ -45.25.
    const float previous = std::sqrt (2048.0f * 0.0625f), level = std::sqrt (2048.0f * 0.25f);
    EXPECT_NEAR (getIRStatistics().riseScore, -(level / (previous + 0.0001f) * level), 1.0e-3f);
}

TEST (IRStatistics, BandRatioSeparatesLowFromHigh)
{
    // At 44100 Hz, 48000 samples hold many cycles of both 100 Hz and 10 kHz.
    std::vector<float> low (48000), high (48000);
    for (size_t i = 0; i < low.size(); ++i)
    {
        low[i] = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 100.0 * (double) i / 44100.0);
        high[i] = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 10000.0 * (double) i / 44100.0);
    }

    analyseIR (low.data(), 48000, 1);
    const float lowRatio = getIRStatistics().bandRatio;
    analyseIR (high.data(), 48000, 1);
    const float highRatio = getIRStatistics().bandRatio;

    // The thresholds leave a wide margin, so the check only pins the direction of the ratio, low
    // against high.
    EXPECT_LT (lowRatio, 0.1f);
    EXPECT_GT (highRatio, 10.0f);
}

TEST (IRStatistics, FilterBlockRunsOnFromBlockToBlock)
{
    // An impulse through a section whose only feedback is a1 = -0.5: y[n] = 0.5^n, carried over.
    BiquadSection s;
    s.b0 = 1.0f;
    s.a1 = -0.5f;

    // filterBlock works in place on this shared area, channel 1 being its first argument.
    float* area = getIRAnalysisWorkArea();
    std::fill (area, area + irAnalysisBlockFrames, 0.0f);
    area[0] = 1.0f;
    filterBlock (1, s);
    // Following the section's comment, y[n] = 0.5^n, so area[3] is 0.5^3 = 0.125.
    EXPECT_FLOAT_EQ (area[3], 0.125f);
    // After the block, the section's y1 holds the last output, ready for the next block.
    EXPECT_FLOAT_EQ (s.y1[0], area[irAnalysisBlockFrames - 1]);

    std::fill (area, area + irAnalysisBlockFrames, 0.0f);
    // With zero input, the carried state alone gives a first output of 0.5 * 1.
    s.y1[0] = 1.0f;
    filterBlock (1, s);
    EXPECT_FLOAT_EQ (area[0], 0.5f);
}
