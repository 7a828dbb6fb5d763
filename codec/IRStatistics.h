#pragma once

#include <juce_core/juce_core.h>

/** The five figures an IR file carries about its IR, in the order they are stored (header bytes
    4 to 23). They are computed by analyseIR just before an IR is encoded. */
struct IRStatistics
{
    float tailEnd = 0.0f;        ///< seconds (at 44.1 kHz) to the last block above 3.12 % of the loudest
    float riseScore = 0.0f;      ///< minus the summed growth of the block levels
    float bandRatio = 0.0f;      ///< high-band to low-band energy, as a ratio of amplitudes
    float bodyEnd = 0.0f;        ///< seconds (at 44.1 kHz) to the last block above half the loudest
    float decorrelation = 0.0f;  ///< 1 minus the channels' correlation; -1 for a mono IR
};

/** One second-order filter section (direct form I) with the state of up to two channels. */
struct BiquadSection
{
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float x1[2] {}, x2[2] {}, y1[2] {}, y2[2] {};
};

/** Frames of one analysis block. */
constexpr int irAnalysisBlockFrames = 2048;

/** The process-wide result of the last analyseIR. Hold an IRCodecLock while using it. */
IRStatistics& getIRStatistics() noexcept;

/** The process-wide work area that filterBlock filters: irAnalysisBlockFrames frames of up to
    two interleaved channels. */
float* getIRAnalysisWorkArea() noexcept;

/** Computes the statistics of an IR (interleaved float frames, 1 or 2 channels) into
    getIRStatistics(). Takes the codec lock for its run. */
void analyseIR (const float* samples, int frameCount, int channelCount);

/** Filters the first irAnalysisBlockFrames frames of the work area in place, each channel with
    its own state, and leaves the state in the section for the next block. */
void filterBlock (int channelCount, BiquadSection& section) noexcept;
