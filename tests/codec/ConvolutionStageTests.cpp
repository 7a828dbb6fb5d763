/*
 * Checks how a ConvolutionStage sizes itself and stores an impulse response as frequency-domain
 * partitions. init fixes the block size, the partition count and the capacity from a requested
 * length. setIR then cuts interleaved samples into blockSize-long partitions, each kept as
 * blockSize + 1 complex bins, so one partition takes (blockSize + 1) * 8 bytes. A stage has two
 * areas, one per channel, and a mono IR longer than one area runs on into the second. setUpStages
 * builds the four shared stages.
 */
#include <gtest/gtest.h>

#include "codec/ConvolutionStage.h"

#include <random>

namespace
{
    // The DC bin of a stored partition: the sum of its samples.
    float dcOf (const ConvolutionStage& stage, int area, int partition)
    {
        return stage.getPartition (area, partition)[0];
    }
}

TEST (ConvolutionStageInit, LimitsBlockSizeAndLength)
{
    struct Case { int length; int blockSize; int expectedBlock; int expectedPartitions; };
    // Block sizes are pulled into range (20 becomes 32, 20000 becomes 16384). The partition count
    // is the length divided by the block, rounded up: 447232 / 16384 = 27.3 gives 28. A length of
    // 3000000 is first cut to 2646000, so 16384-sample blocks give 162 partitions.
    const Case cases[] = {
        { 512, 20, 32, 16 },
        { 447232, 20000, 16384, 28 },
        { 10, 64, 64, 1 },
        { 3000000, 16384, 16384, (2646000 + 16383) / 16384 },
        { 3584, 512, 512, 7 },
    };

    for (const auto& c : cases)
    {
        ConvolutionStage stage;
        stage.init (c.length, c.blockSize, nullptr, nullptr, 0);
        EXPECT_EQ (stage.blockSize, c.expectedBlock) << c.length << "/" << c.blockSize;
        EXPECT_EQ (stage.partitions, c.expectedPartitions) << c.length << "/" << c.blockSize;
        EXPECT_EQ (stage.capacity, c.expectedPartitions * c.expectedBlock);
        // Even with no sample pointers given, init sets up two channel passes.
        EXPECT_EQ (stage.channelPasses, 2);
        EXPECT_EQ (stage.twoChannel, 1);
        // The transform runs on twice the block, which yields the blockSize + 1 bins that each
        // partition stores.
        EXPECT_EQ (stage.plan.getSize(), 2 * c.expectedBlock);
    }
}

TEST (ConvolutionStageSetIR, TakesCapacityForLengthZero)
{
    ConvolutionStage stage;
    stage.init (3584, 512, nullptr, nullptr, 1);
    std::vector<float> samples (3584 * 2, 1.0f);
    // A length of 0 takes the whole capacity from init: 7 partitions of 512. getBlockBytes is then
    // 7 * 513 * 8 = 28728, and with all-ones samples the last partition of channel 1 sums to 512.
    stage.setIR (samples.data(), 2, 0);

    EXPECT_EQ (stage.usedLength, 3584);
    EXPECT_EQ (stage.partitions, 7);
    EXPECT_EQ (stage.channelPasses, 2);
    EXPECT_EQ (stage.getBlockBytes(), 28728);
    EXPECT_FLOAT_EQ (dcOf (stage, 1, 6), 512.0f);
}

TEST (ConvolutionStageSetIR, MonoRunsOnIntoTheSecondArea)
{
    ConvolutionStage stage;
    stage.init (447232, 16384, nullptr, nullptr, 2);
    std::vector<float> samples (1000000, 1.0f);

    // 900000 mono frames need 900000 / 16384 = 54.9, so 55 partitions; the last one holds 900000 -
    // 54 * 16384 = 15264 samples.
    stage.setIR (samples.data(), 1, 900000);
    EXPECT_EQ (stage.usedLength, 900000);
    EXPECT_EQ (stage.partitions, 55);
    EXPECT_EQ (stage.channelPasses, 1);
    EXPECT_FLOAT_EQ (dcOf (stage, 0, 53), 16384.0f);
    EXPECT_FLOAT_EQ (dcOf (stage, 0, 54), 15264.0f);
    // One area holds 28 partitions, so mono partition 30 uses the same storage as partition 2 of
    // area 1.
    EXPECT_EQ (stage.getPartition (0, 30), stage.getPartition (1, 2));   // partitions 28 on lie in area 1

    // A longer request is cut to both areas together: 56 * 16384 = 917504 frames.
    stage.setIR (samples.data(), 1, 1000000);
    EXPECT_EQ (stage.usedLength, 917504);
    EXPECT_EQ (stage.partitions, 56);
    EXPECT_FLOAT_EQ (dcOf (stage, 0, 55), 16384.0f);
}

TEST (ConvolutionStageSetIR, StereoLastPartitionIsZeroPadded)
{
    ConvolutionStage stage;
    stage.init (447232, 16384, nullptr, nullptr, 2);
    std::vector<float> samples (2 * 447232);
    for (size_t i = 0; i < samples.size(); i += 2)
    {
        samples[i] = 1.0f;
        samples[i + 1] = 2.0f;
    }

    // 447232 = 27 * 16384 + 4864, so partition 27 holds 4864 samples and zeros after them. Its DC
    // is 4864 on channel 0, where every sample is 1, and 9728 on channel 1, where every sample is
    // 2.
    stage.setIR (samples.data(), 2, 447232);
    EXPECT_EQ (stage.partitions, 28);
    EXPECT_EQ (stage.usedLength, 447232);
    EXPECT_FLOAT_EQ (dcOf (stage, 0, 26), 16384.0f);
    EXPECT_FLOAT_EQ (dcOf (stage, 0, 27), 4864.0f);
    EXPECT_FLOAT_EQ (dcOf (stage, 1, 27), 9728.0f);
}

TEST (ConvolutionStageSetIR, EveryStoredSpectrumHasRealDCAndNyquist)
{
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> samples (2 * 4 * 16384);
    for (auto& s : samples)
        s = dist (rng);

    for (int blockSize : { 64, 512, 2048, 16384 })
    {
        ConvolutionStage stage;
        stage.init (4 * blockSize, blockSize, nullptr, nullptr, 0);
        stage.setIR (samples.data(), 2, 0);

        for (int c = 0; c < 2; ++c)
            for (int p = 0; p < stage.partitions; ++p)
            {
                // Spectra are stored as interleaved real and imaginary pairs. Index 1 is the
                // imaginary part of bin 0 and index 2 * blockSize + 1 is that of bin blockSize,
                // and both are zero for a real input.
                EXPECT_EQ (stage.getPartition (c, p)[1], 0.0f);
                EXPECT_EQ (stage.getPartition (c, p)[2 * blockSize + 1], 0.0f);
            }
    }
}

TEST (ConvolutionStageSetIR, AStageNeverSetUpStaysEmpty)
{
    ConvolutionStage stage;
    const float samples[4] {};
    // Calling setIR on a stage whose init never ran leaves it with no partitions and no length.
    stage.setIR (samples, 1, 0);
    EXPECT_EQ (stage.partitions, 0);
    EXPECT_EQ (stage.usedLength, 0);
}

TEST (ConvolutionStageSetUp, FourStagesWithTheirSizesAndRepeatable)
{
    // Calling it twice checks that a second call rebuilds the same stages rather than adding to
    // them.
    ConvolutionStage::setUpStages();
    ConvolutionStage::setUpStages();

    const int blockSizes[] = { 64, 512, 2048, 16384 };
    const int partitions[] = { 8, 7, 14, 28 };
    // Each size is area partitions * (blockSize + 1) * 8 bytes; for example, 8 * 65 * 8 = 4160 for
    // the 64-sample block.
    const juce::int64 blockBytes[] = { 4160, 28728, 229488, 28 * 131080 };

    for (int k = 0; k < ConvolutionStage::numStages; ++k)
    {
        const auto& stage = ConvolutionStage::getStage (k);
        EXPECT_EQ (stage.blockSize, blockSizes[k]);
        EXPECT_EQ (stage.getAreaPartitions(), partitions[k]);
        EXPECT_EQ ((juce::int64) stage.getAreaPartitions() * (stage.blockSize + 1) * 8, blockBytes[k]);
    }

    // Stages 0 and 1 share one partition buffer, while stages 2 and 3 each have their own.
    EXPECT_EQ (ConvolutionStage::getStage (0).partitionBuffer, ConvolutionStage::getStage (1).partitionBuffer);
    EXPECT_NE (ConvolutionStage::getStage (2).partitionBuffer, ConvolutionStage::getStage (3).partitionBuffer);
}
