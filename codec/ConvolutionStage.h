#pragma once

#include "codec/RealFFT.h"

/**
    One stage of the partitioned convolution an IR file stores: the spectra of an IR's partitions
    of blockSize P frames, each the forward real FFT of the partition's P samples followed by P
    zeros (P + 1 complex bins, real part first).

    There are four process-wide stages (getStage), with partition sizes 64, 512, 2048 and 16384,
    covering IR frames 0-511, 512-4095, 4096-32767 and 32768 on. They are set up once by
    setUpStages and then shared by every encode, decode and length computation, each of which
    holds an IRCodecLock for its whole run.

    The spectrum storage has two channel areas, area 1 directly after area 0, each
    capacity / P partitions long; a mono IR longer than capacity runs on into area 1.
*/
class ConvolutionStage
{
public:
    ConvolutionStage() = default;

    //==============================================================================
    /** Sets the stage up for an IR of `length` frames (limited to 32..2646000) in partitions of
        `blockSize` frames (limited to 32..16384, a power of two). Uses the given work buffer
        (2P floats) and spectrum storage (2 x partitions x (P + 1) complex values) or allocates
        what it is not given, zeroes the spectra and prepares the FFT. `mode` is kept for the
        caller and changes nothing here. May be called again. */
    void init (int length, int blockSize, float* workBuffer, float* storage, int mode);

    /** Fills the spectra from an IR: `samples` are interleaved frames of channelCount channels
        (1 or 2), starting at the frame where this stage's part of the IR begins; `length` is the
        frames to take, 0 meaning the stage's capacity. A mono IR may take up to twice the
        capacity. A stage that was never set up is left empty. */
    void setIR (const float* samples, int channelCount, int length);

    //==============================================================================
    /** Partition p of channel area c (for a mono IR, p may run past the first area). */
    float* getPartition (int channelArea, int partition) const noexcept
    {
        return spectra + ((size_t) channelArea * (size_t) areaPartitions + (size_t) partition)
                           * (size_t) (blockSize + 1) * 2;
    }

    /** Start of channel area c. */
    float* getChannelArea (int channelArea) const noexcept   { return getPartition (channelArea, 0); }

    /** Bytes of one channel's block as written to a file: partitions x (P + 1) x 8. */
    juce::int64 getBlockBytes() const noexcept
    {
        return (juce::int64) partitions * (blockSize + 1) * 8;
    }

    /** Partitions one channel area holds. */
    int getAreaPartitions() const noexcept                   { return areaPartitions; }

    //==============================================================================
    int blockSize = 0;          ///< P, frames per partition; the transform size is 2P
    int capacity = 0;           ///< frames one channel area holds: area partitions x P
    int partitions = 0;         ///< partitions currently held
    int usedLength = 0;         ///< frames the last setIR took
    int channelPasses = 0;      ///< 2 after init; 1 or 2 after setIR
    int twoChannel = 0;         ///< 1: the storage has two channel areas a mono IR may run into
    int mode = 0;
    float* spectra = nullptr;
    float* partitionBuffer = nullptr;
    FFTPlan plan;

    //==============================================================================
    /** The number of process-wide stages. */
    static constexpr int numStages = 4;

    /** One of the four process-wide stages. Hold an IRCodecLock while using it. */
    static ConvolutionStage& getStage (int index) noexcept;

    /** Sets up the four process-wide stages on their static storage (lengths 512, 3584, 28672,
        447232; partition sizes 64, 512, 2048, 16384; stages 0 and 1 sharing a work buffer).
        Only the first call does anything, so every user of the stages may call it. */
    static void setUpStages();

    /** The IR frame where stage k's part of the IR begins: 0, 512, 4096, 32768. */
    static int getStartFrame (int stageIndex) noexcept;

private:
    int areaPartitions = 0;
    std::unique_ptr<float[]> ownedSpectra, ownedPartitionBuffer;

    JUCE_DECLARE_NON_COPYABLE (ConvolutionStage)
};
