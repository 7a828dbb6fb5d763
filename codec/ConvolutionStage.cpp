/*
 * Builds the four process-wide convolution stages on static storage and fills one stage's spectra
 * from interleaved IR samples. setUpStages runs init once per stage under the codec lock, giving
 * each its own spectrum array and a work buffer. setIR then cuts the stage's part of the IR into
 * P-frame partitions, zero-pads each to 2P and stores its forward FFT where getPartition points.
 */
#include "codec/ConvolutionStage.h"
#include "codec/IRCodecLock.h"

#include <mutex>

namespace
{
    // Each length is the gap to the next start (512 - 0, 4096 - 512, 32768 - 4096); stage 3's
    // 447232 rounds up to 28 partitions of 16384, the stereo limit hrirMaxTailPartitionsStereo.
    constexpr int stageLengths[]    = { 512, 3584, 28672, 447232 };
    constexpr int stageBlockSizes[] = { 64, 512, 2048, 16384 };
    constexpr int stageStarts[]     = { 0, 512, 4096, 32768 };
    constexpr int stageModes[]      = { 0, 1, 2, 2 };

    constexpr size_t spectrumFloats (int stage)
    {
        // Two channel areas of ceil(length / P) partitions, each P + 1 complex bins of two floats:
        // stage 0 gives 2 x 8 x 65 x 2 = 2080 floats, the 8320 bytes asserted below.
        return 2 * (size_t) ((stageLengths[stage] + stageBlockSizes[stage] - 1) / stageBlockSizes[stage]) * (size_t) (stageBlockSizes[stage] + 1) * 2;
    }

    // Static, so that no encode or decode allocates: sized for the largest IR a file holds.
    alignas (64) float spectra0[spectrumFloats (0)];
    alignas (64) float spectra1[spectrumFloats (1)];
    alignas (64) float spectra2[spectrumFloats (2)];
    alignas (64) float spectra3[spectrumFloats (3)];
    static_assert (sizeof (spectra0) == 8320 && sizeof (spectra1) == 57456
                     && sizeof (spectra2) == 458976 && sizeof (spectra3) == 7340480,
                   "two channel areas per stage, sized for the largest IR a file holds");
    // 2P floats for the largest stage using each buffer; stages 0 and 1 can share 1024 floats
    // because setIR fills one stage at a time under the lock.
    alignas (64) float sharedSmallWork[2 * 512];
    alignas (64) float work2[2 * 2048];
    alignas (64) float work3[2 * 16384];

    ConvolutionStage stages[ConvolutionStage::numStages];

    int nextPowerOfTwo (int v) noexcept
    {
        int p = 1;
        while (p < v)
            p *= 2;
        return p;
    }
}

//==============================================================================
void ConvolutionStage::init (int length, int newBlockSize, float* workBuffer, float* storage, int newMode)
{
    // A partition size that is not a power of two would not match its transform; the stages all
    // use powers of two, so round anything else up rather than overrun the buffers.
    blockSize = nextPowerOfTwo (juce::jlimit (32, 16384, newBlockSize));
    length = juce::jlimit (32, 2646000, length);

    // Whole partitions, rounded up, so capacity can exceed the asked length: 447232 frames at P =
    // 16384 give 28 partitions and capacity 458752.
    areaPartitions = (length + blockSize - 1) / blockSize;
    partitions = areaPartitions;
    capacity = areaPartitions * blockSize;
    usedLength = 0;
    channelPasses = 2;
    twoChannel = 1;
    mode = newMode;

    const size_t floatsPerArea = (size_t) areaPartitions * (size_t) (blockSize + 1) * 2;

    if (storage != nullptr)
    {
        ownedSpectra.reset();
        spectra = storage;
    }
    else
    {
        ownedSpectra.reset (new float[2 * floatsPerArea]);
        spectra = ownedSpectra.get();
    }

    if (workBuffer != nullptr)
    {
        ownedPartitionBuffer.reset();
        partitionBuffer = workBuffer;
    }
    else
    {
        ownedPartitionBuffer.reset (new float[2 * (size_t) blockSize] ());
        partitionBuffer = ownedPartitionBuffer.get();
    }

    // Zeroed whether borrowed or allocated, so after init every partition is silence.
    std::fill (spectra, spectra + 2 * floatsPerArea, 0.0f);
    // The transform is 2P long: a partition's P samples and P zeros.
    plan.prepare (2 * blockSize);
}

void ConvolutionStage::setIR (const float* samples, int channelCount, int length)
{
    if (blockSize <= 0 || spectra == nullptr || partitionBuffer == nullptr)
    {
        partitions = 0;
        usedLength = 0;
        return;
    }

    const int p = blockSize;
    // Zero asks for the full capacity; a negative length takes nothing.
    const int wanted = length == 0 ? capacity : juce::jmax (0, length);

    usedLength = juce::jmin (wanted, capacity);

    // Channel area 1 lies right after area 0, so a mono IR can continue into it and take up to
    // twice the capacity.
    if (channelCount < 2 && twoChannel != 0)
        usedLength = juce::jmin (wanted, 2 * capacity);

    channelPasses = channelCount >= 2 ? 2 : 1;
    const int stride = channelPasses;
    const int full = usedLength / p;
    const int rest = usedLength - full * p;
    // Mono stage 3 with 467232 frames: 28 full partitions plus a rest of 8480 give 29, the last at
    // area 1's first slot.
    partitions = full + (rest != 0 ? 1 : 0);

    for (int c = 0; c < channelPasses; ++c)
    {
        for (int part = 0; part < partitions; ++part)
        {
            const int count = part < full ? p : rest;
            const float* src = samples + ((size_t) part * (size_t) p) * (size_t) stride + (size_t) c;

            for (int i = 0; i < count; ++i)
                partitionBuffer[i] = src[(size_t) i * (size_t) stride];

            // Clears the rest of the 2P buffer, including a short final partition's end.
            std::fill (partitionBuffer + count, partitionBuffer + 2 * p, 0.0f);
            realFFT (plan, partitionBuffer, getPartition (c, part), fftForward);
        }
    }
}

//==============================================================================
ConvolutionStage& ConvolutionStage::getStage (int index) noexcept
{
    return stages[juce::jlimit (0, numStages - 1, index)];
}

void ConvolutionStage::setUpStages()
{
    static std::once_flag once;

    std::call_once (once, []
    {
        const IRCodecLock lock;
        float* storage[] = { spectra0, spectra1, spectra2, spectra3 };
        float* work[] = { sharedSmallWork, sharedSmallWork, work2, work3 };

        for (int k = 0; k < numStages; ++k)
            stages[k].init (stageLengths[k], stageBlockSizes[k], work[k], storage[k], stageModes[k]);
    });
}

int ConvolutionStage::getStartFrame (int stageIndex) noexcept
{
    return stageStarts[juce::jlimit (0, numStages - 1, stageIndex)];
}
