/*
 * Computes the five IR statistics under the codec lock and keeps the last result in one
 * process-wide record that getIRStatistics hands out. analyseIR measures channel correlation over
 * all frames, then walks the IR block by block. Each block is copied into the shared work area and
 * run through filterBlock with one of two sections, whose state carries on to the next block; the
 * block's band energies and level are then summed. The record is written only once, at the end of
 * a run.
 */
#include "codec/IRStatistics.h"

#include "codec/IRCodecLock.h"

#include <cmath>

namespace
{
    IRStatistics lastStatistics;
    alignas (64) float analysisWorkArea[irAnalysisBlockFrames * 2];

    BiquadSection makeSection (float b0, float b1, float b2, float a1, float a2) noexcept
    {
        BiquadSection s;
        s.b0 = b0; s.b1 = b1; s.b2 = b2; s.a1 = a1; s.a2 = a2;
        return s;
    }

    float sumOfSquares (const float* data, int count) noexcept
    {
        float sum = 0.0f;
        for (int i = 0; i < count; ++i)
            sum += data[i] * data[i];
        return sum;
    }
}

IRStatistics& getIRStatistics() noexcept   { return lastStatistics; }
float* getIRAnalysisWorkArea() noexcept    { return analysisWorkArea; }

// Each channel's state is loaded into locals and written back after the block, so consecutive
// calls filter the work area as one continuous signal; channelCount is clamped to 1 or 2 and sets
// the interleave stride.
void filterBlock (int channelCount, BiquadSection& s) noexcept
{
    const int ch = juce::jlimit (1, 2, channelCount);

    for (int c = 0; c < ch; ++c)
    {
        float x1 = s.x1[c], x2 = s.x2[c], y1 = s.y1[c], y2 = s.y2[c];

        for (int i = 0; i < irAnalysisBlockFrames; ++i)
        {
            float& sample = analysisWorkArea[i * ch + c];
            const float x = sample;
            const float y = s.b0 * x + s.b1 * x1 + s.b2 * x2 - s.a1 * y1 - s.a2 * y2;
            x2 = x1; x1 = x;
            y2 = y1; y1 = y;
            sample = y;
        }

        s.x1[c] = x1; s.x2[c] = x2; s.y1[c] = y1; s.y2[c] = y2;
    }
}

void analyseIR (const float* samples, int frameCount, int channelCount)
{
    const IRCodecLock lock;

    const int ch = juce::jlimit (1, 2, channelCount);
    const int n = juce::jmax (0, frameCount);
    IRStatistics result;

    if (ch == 1)
    {
        result.decorrelation = -1.0f;
    }
    else
    {
        float sll = 0.0f, srr = 0.0f, slr = 0.0f;

        for (int i = 0; i < n; ++i)
        {
            const float l = samples[2 * i], r = samples[2 * i + 1];
            sll += l * l;
            srr += r * r;
            slr += l * r;
        }

        // With a silent channel (or silence in both) there is no correlation to measure, and
        // 0/0 would store a NaN in the file: count such an IR as fully uncorrelated.
        const float denominator = std::sqrt (sll * srr);
        result.decorrelation = denominator > 0.0f ? 1.0f - slr / denominator : 1.0f;
    }

    auto low  = makeSection (0.0026391461f, 0.0049011311f, 0.0026391461f, -1.8800945f, 0.89151603f);
    auto high = makeSection (0.66917360f, -1.3383276f, 0.66917360f, -1.4038558f, 0.59942281f);

    // previous starts very large, so the first block never counts as a rise.
    float runningMax = 0.0f, previous = 1000000.0f, rise = 0.0f;
    float lowEnergy = 0.0f, highEnergy = 0.0f;
    juce::int64 lastLoud = 0, lastAudible = 0;
    const int blockSamples = irAnalysisBlockFrames * ch;

    // A block starts only while more than one block of frames lies after it, so with n = 4096 only
    // the block at frame 0 is analysed and the last block is never read.
    for (juce::int64 frame = 0; frame < (juce::int64) n - irAnalysisBlockFrames; frame += irAnalysisBlockFrames)
    {
        const float* block = samples + frame * ch;
        // start counts samples, not frames, hence the division by ch below: a stereo start of
        // 88200 is frame 44100, giving 1.0 s.
        const juce::int64 start = frame * ch;

        std::copy (block, block + blockSamples, analysisWorkArea);
        filterBlock (ch, low);
        lowEnergy += sumOfSquares (analysisWorkArea, blockSamples);

        std::copy (block, block + blockSamples, analysisWorkArea);
        filterBlock (ch, high);
        highEnergy += sumOfSquares (analysisWorkArea, blockSamples);

        const float level = std::sqrt (sumOfSquares (block, blockSamples));
        runningMax = juce::jmax (runningMax, level);

        if (level > 0.5f * runningMax)
            lastLoud = start;

        if (level > 0.0312f * runningMax)
            lastAudible = start;

        if (previous < level)
            rise += level / (previous + 0.0001f) * level;

        previous = level;
    }

    result.tailEnd = (float) lastAudible / 44100.0f / (float) ch;
    result.bodyEnd = (float) lastLoud / 44100.0f / (float) ch;
    result.riseScore = -rise;
    result.bandRatio = std::sqrt (highEnergy / (lowEnergy + 0.0001f));

    lastStatistics = result;
}
