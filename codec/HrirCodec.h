#pragma once

#include "codec/ConvolutionStage.h"
#include "codec/HrirHeader.h"
#include "codec/IRCodecLock.h"
#include "codec/IRStatistics.h"

/**
    The IR codec: turning an IR into a ".hrir" file image, and a ".hrir" file back into audio.

    How an encoder uses it. Once the IR is trimmed and normalised (interleaved float frames at
    48 kHz, 1 or 2 channels, at least hrirMinimumEncodeFrames of them), either call encodeIR,
    which does every step below under one IRCodecLock and hands back the whole file image to
    write with one write; or, to do the steps one by one, hold an IRCodecLock across all of them:

        const IRCodecLock lock;
        analyseIR (samples, frames, channels);                // statistics into getIRStatistics()
        loadStagesFromIR (samples, frames, channels);         // the four stages' spectra
        auto header = makeHrirHeader (getIRStatistics());     // fresh id, fields from the stages
        image.setSize ((size_t) getHrirImageBytes (header));
        writeHrirImage (header, image.getData());             // header and blocks, scrambled

    A reader that only needs a file's id, channels or length uses readHrirHeader (HrirHeader.h)
    and needs no lock; one that goes through the preview WAV calls hrirToWav, which takes the
    lock itself (recursively, so it may be called while the caller already holds it).
*/

//==============================================================================
/** The fewest frames an encoder hands over: the three fixed stages plus two stage-3 partitions
    (the import pads short IRs to more than this). */
constexpr int hrirMinimumEncodeFrames = 65536;

/** Sets the four stages from a whole IR: stages 0 to 2 completely from frames 0, 512 and 4096,
    stage 3 from frame 32768 with the rest (a mono IR up to 917504 frames, stereo up to 458752).
    frameCount must be at least hrirMinimumEncodeFrames; nothing is read past it. Returns false
    (changing nothing) for fewer frames or a channel count other than 1 or 2. Caller holds the lock. */
bool loadStagesFromIR (const float* samples, int frameCount, int channelCount);

/** A new header for the IR now in the stages: fresh generator words (id and filler), the given
    statistics and the stage sizes. Caller holds the lock. */
HrirHeader makeHrirHeader (const IRStatistics& statistics);

/** The file size for a header: 256 + channels x the sum of its stageBytes. */
juce::int64 getHrirImageBytes (const HrirHeader& header) noexcept;

/** Writes the file image for a header made by makeHrirHeader: the header, then for each stage
    and channel the stage's block, every word scrambled. dest holds getHrirImageBytes (header)
    bytes. The stages are left as they were. Caller holds the lock. */
void writeHrirImage (const HrirHeader& header, void* dest) noexcept;

/** The whole encode under one lock: statistics, stages, header and file image. False (image
    untouched) when the IR has too few frames or an unknown channel count. */
bool encodeIR (const float* samples, int frameCount, int channelCount, juce::MemoryBlock& image);

//==============================================================================
/** Decodes an IR file into its 16-bit 48 kHz preview WAV (created or replaced). Both paths are
    8-bit (UTF-8). Returns 0 when the WAV was written, 1 otherwise: input that cannot be opened
    (a line naming it goes to standard output), shorter than its header, with a channel count
    other than 1 or 2 or more stage-3 partitions than the storage holds, or an output that cannot
    be written. A file cut short gives silence where its missing blocks would be. */
int hrirToWav (const char* inputPath, const char* outputPath);
