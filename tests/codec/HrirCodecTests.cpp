/*
 * Tests encodeIR, which turns an interleaved float IR into a .hrir image, and hrirToWav, which
 * decodes such a file into a 16-bit, 48 kHz WAV preview. The image is a 256-byte header of
 * scrambled words, followed stage by stage and, within each stage, channel by channel, by the
 * partition spectra. The first 32768 frames lie in stages 0 to 2, and the tail lies in 16384-frame
 * partitions of stage 3. Each case writes an image to a temporary folder, decodes it and reads the
 * WAV bytes back through a small parser. hrirToWav returns 0 on success and 1 on failure.
 */
#include <gtest/gtest.h>

#include "codec/HrirCodec.h"
#include "support/TemporaryFolder.h"

#include <cmath>
#include <limits>
#include <random>
#include <thread>

namespace
{
    // A decaying noise IR whose loudest sample is positive and below 0.9, so the preview scales it.
    std::vector<float> makeIR (int frames, int channels, unsigned seed)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
        std::vector<float> ir ((size_t) frames * (size_t) channels);
        float amplitude = 0.5f;

        for (int i = 0; i < frames; ++i)
        {
            for (int c = 0; c < channels; ++c)
                ir[(size_t) (i * channels + c)] = dist (rng) * amplitude * (c == 0 ? 1.0f : 0.7f);
            amplitude *= 0.99997f;
        }

        // Every other sample is at most 0.5 in size, so ir[0] is the largest positive sample and
        // the preview gain is 0.9 / 0.6.
        ir[0] = 0.6f;   // the peak
        return ir;
    }

    struct Wav
    {
        juce::MemoryBlock bytes;
        int channels = 0;
        juce::int64 frames = 0;

        juce::uint32 u32 (int offset) const   { return juce::ByteOrder::littleEndianInt (static_cast<const char*> (bytes.getData()) + offset); }
        juce::uint16 u16 (int offset) const   { return juce::ByteOrder::littleEndianShort (static_cast<const char*> (bytes.getData()) + offset); }
        juce::String tag (int offset) const   { return juce::String (static_cast<const char*> (bytes.getData()) + offset, 4); }

        int sample (juce::int64 frame, int channel) const
        {
            // Samples are 16-bit little-endian values after the 44-byte header, interleaved by
            // channel.
            return (juce::int16) u16 (44 + (int) (2 * (frame * channels + channel)));
        }
    };

    Wav readWav (const juce::File& file)
    {
        Wav wav;
        file.loadFileAsData (wav.bytes);
        if (wav.bytes.getSize() >= 44)
        {
            wav.channels = wav.u16 (22);
            // The frame count is the data chunk size at offset 40 divided by 2 bytes per sample
            // per channel. A file under 44 bytes, or one with 0 channels, reads as 0 frames.
            wav.frames = wav.channels > 0 ? (juce::int64) wav.u32 (40) / (2 * wav.channels) : 0;
        }
        return wav;
    }

    class HrirCodec : public ::testing::Test
    {
    protected:
        TemporaryFolder folder;

        juce::File writeImage (const juce::MemoryBlock& image, const juce::String& name = "ir.hrir") const
        {
            auto file = folder.getFile().getChildFile (name);
            file.replaceWithData (image.getData(), image.getSize());
            return file;
        }

        int decode (const juce::File& in, const juce::File& out) const
        {
            return hrirToWav (in.getFullPathName().toRawUTF8(), out.getFullPathName().toRawUTF8());
        }

        juce::File wavFile() const   { return folder.getFile().getChildFile ("preview.wav"); }

        // Puts a plain word into the image in its stored form, so a field or a spectrum value can
        // be changed the way the encoder would have written it.
        static void setStoredWord (juce::MemoryBlock& image, size_t offset, juce::uint32 plain)
        {
            auto* p = static_cast<juce::uint8*> (image.getData()) + offset;
            const auto stored = scrambleWord (plain);
            for (int i = 0; i < 4; ++i)
                p[i] = (juce::uint8) (stored >> (8 * i));
        }

        // Gives the bit pattern of a float, so spectrum values can be stored through
        // setStoredWord.
        static juce::uint32 plainFloat (float f)
        {
            juce::uint32 w;
            std::memcpy (&w, &f, 4);
            return w;
        }
    };
}

TEST_F (HrirCodec, EncodeThenDecodeGivesTheIRBack)
{
    struct Case { int frames; int channels; int tailPartitions; };
    // Tail partitions are (frames - 32768) / 16384, rounded up: 67232 gives 5 and 37232 gives 3.
    const Case cases[] = { { 100000, 2, 5 }, { 70000, 1, 3 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.channels);
        const auto ir = makeIR (c.frames, c.channels, 11);

        juce::MemoryBlock image;
        ASSERT_TRUE (encodeIR (ir.data(), c.frames, c.channels, image));

        const auto header = HrirHeader::fromStoredBytes (image.getData());
        EXPECT_EQ (header.channels, c.channels);
        EXPECT_EQ (header.tailPartitions, c.tailPartitions);
        EXPECT_EQ (header.tailLength, (juce::uint32) (c.frames - 32768));
        EXPECT_EQ (header.stageBytes[0], 4160u);
        EXPECT_EQ (header.stageBytes[1], 28728u);
        EXPECT_EQ (header.stageBytes[2], 229488u);
        EXPECT_EQ (header.stageBytes[3], (juce::uint32) c.tailPartitions * 131080u);
        // Spectra for both channels are counted even for mono; 262376 is the sum of the first
        // three stages, 4160 + 28728 + 229488.
        EXPECT_EQ (header.spectrumBytes, 2u * (262376u + (juce::uint32) c.tailPartitions * 131080u));
        EXPECT_EQ (header.sampleRate, 48000u);
        EXPECT_EQ (header.flagByte, 1);
        EXPECT_EQ (header.flagWord, 2u);
        // The image size is the 256-byte header plus spectrumBytes.
        EXPECT_EQ ((juce::int64) image.getSize(), header.getAnnouncedFileSize());
        EXPECT_EQ (header.statistics.decorrelation, getIRStatistics().decorrelation);

        const auto file = writeImage (image);
        ASSERT_EQ (decode (file, wavFile()), 0);
        const auto wav = readWav (wavFile());

        // The preview header, field by field.
        const juce::int64 frames = 32768 + 16384 * c.tailPartitions;
        const auto dataBytes = (juce::uint32) (2 * frames * c.channels);
        ASSERT_EQ ((juce::int64) wav.bytes.getSize(), 44 + (juce::int64) dataBytes);
        EXPECT_EQ (wav.tag (0), "RIFF");
        EXPECT_EQ (wav.u32 (4), 36 + dataBytes);
        EXPECT_EQ (wav.tag (8), "WAVE");
        EXPECT_EQ (wav.tag (12), "fmt ");
        EXPECT_EQ (wav.u32 (16), 16u);
        EXPECT_EQ (wav.u16 (20), 1);
        EXPECT_EQ (wav.u16 (22), c.channels);
        EXPECT_EQ (wav.u32 (24), 48000u);
        // The byte rate is 48000 samples * 2 bytes * channels.
        EXPECT_EQ (wav.u32 (28), (juce::uint32) (96000 * c.channels));
        EXPECT_EQ (wav.u16 (32), 2 * c.channels);
        EXPECT_EQ (wav.u16 (34), 16);
        EXPECT_EQ (wav.tag (36), "data");
        EXPECT_EQ (wav.u32 (40), dataBytes);
        EXPECT_EQ (wav.frames, frames);

        // Scaled so the peak (0.6) becomes 0.9: trunc (0.9 x 32768) = 29491.
        EXPECT_EQ (wav.sample (0, 0), 29491);

        const float gain = 0.9f / 0.6f;
        double worst = 0.0;
        for (juce::int64 i = 0; i < frames; ++i)
            for (int ch = 0; ch < c.channels; ++ch)
            {
                // The preview runs to the end of the last whole partition, past c.frames, where it
                // must be silent; inside the IR it is the input times the gain.
                const double expected = i < c.frames ? ir[(size_t) (i * c.channels + ch)] * gain : 0.0;
                worst = std::max (worst, std::abs (wav.sample (i, ch) / 32768.0 - expected));
            }
        // 1e-3 is about 33 steps of 1/32768.
        EXPECT_LT (worst, 1.0e-3);
    }
}

TEST_F (HrirCodec, LongestStereoIRFillsTwentyEightPartitions)
{
    // 480000 stereo frames need a tail of 480000 - 32768 = 447232, which fills 28 partitions (27.3
    // rounded up).
    const auto ir = makeIR (480000, 2, 5);
    juce::MemoryBlock image;
    ASSERT_TRUE (encodeIR (ir.data(), 480000, 2, image));

    const auto header = HrirHeader::fromStoredBytes (image.getData());
    EXPECT_EQ (header.tailPartitions, 28);
    EXPECT_EQ (header.tailLength, 447232u);
    // 256 + 2 * (262376 + 28 * 131080) = 7865488 bytes.
    EXPECT_EQ (image.getSize(), 7865488u);

    ASSERT_EQ (decode (writeImage (image), wavFile()), 0);
    // 32768 + 28 * 16384 = 491520 frames.
    EXPECT_EQ (readWav (wavFile()).frames, 491520);
}

TEST_F (HrirCodec, MonoKeepsAtMostFiftySixPartitions)
{
    std::vector<float> ir (960000, 0.0f);
    ir[5] = 0.5f;
    ir[950000] = 0.25f;   // past what stage 3 keeps
    ir[950271] = 0.125f;  // the last frame stored

    juce::MemoryBlock image;
    ASSERT_TRUE (encodeIR (ir.data(), (int) ir.size(), 1, image));
    const auto header = HrirHeader::fromStoredBytes (image.getData());
    // A mono tail may use both channel areas: 56 * 16384 = 917504 frames. The stored IR therefore
    // ends at frame 32768 + 917504 - 1 = 950271, and the preview is 950272 frames long.
    EXPECT_EQ (header.tailPartitions, 56);
    EXPECT_EQ (header.tailLength, 917504u);
    EXPECT_EQ (header.spectrumBytes, 2u * (262376u + 56u * 131080u));   // twice what a mono file holds

    ASSERT_EQ (decode (writeImage (image), wavFile()), 0);
    const auto wav = readWav (wavFile());
    EXPECT_EQ (wav.frames, 950272);
    // The gain is set by ir[5] = 0.5, the largest positive sample, so 0.5 maps to 29491 and 0.125
    // maps to about a quarter of that.
    EXPECT_EQ (wav.sample (5, 0), 29491);
    EXPECT_NEAR (wav.sample (950271, 0), 0.125 / 0.5 * 29491, 2);
}

TEST_F (HrirCodec, TooShortOrUnknownIRsAreNotEncoded)
{
    std::vector<float> ir (2 * 70000, 0.1f);
    juce::MemoryBlock image;
    // 65535 frames are refused, as are 3 channels and a null pointer; none of these failures puts
    // anything in the image.
    EXPECT_FALSE (encodeIR (ir.data(), 65535, 1, image));
    EXPECT_FALSE (encodeIR (ir.data(), 70000, 3, image));
    EXPECT_FALSE (encodeIR (nullptr, 70000, 1, image));
    EXPECT_EQ (image.getSize(), 0u);
}

TEST_F (HrirCodec, PreviewScalingFollowsTheLargestPositiveSample)
{
    std::vector<float> ir (70000, 0.0f);

    // Decoded samples all 0 or negative: left as they are. Only stage 0's first partition has
    // a spectrum, DC alone, so the decoder gives exactly -0.5 on frames 0 to 63 and 0 elsewhere.
    juce::MemoryBlock image;
    ASSERT_TRUE (encodeIR (ir.data(), 70000, 1, image));
    // Clears every stored word after the header, then writes -64 as the real part of bin 0 in
    // stage 0, partition 0, channel 0.
    for (size_t offset = 256; offset < image.getSize(); offset += 4)
        setStoredWord (image, offset, 0);
    setStoredWord (image, 256, plainFloat (-64.0f));
    ASSERT_EQ (decode (writeImage (image), wavFile()), 0);
    auto wav = readWav (wavFile());
    // With no positive sample there is no scaling, so -0.5 maps to -16384.
    EXPECT_EQ (wav.sample (0, 0), -16384);
    EXPECT_EQ (wav.sample (63, 0), -16384);
    EXPECT_EQ (wav.sample (64, 0), 0);

    // A small positive peak and a large negative one: the negative one is limited to -32768.
    ir[0] = -0.9f;
    ir[10] = 0.1f;
    // The gain is 0.9 / 0.1 = 9, which turns -0.9 into -8.1, so it clips to -32768, while 0.1
    // becomes 29491.
    ASSERT_TRUE (encodeIR (ir.data(), 70000, 1, image));
    ASSERT_EQ (decode (writeImage (image), wavFile()), 0);
    wav = readWav (wavFile());
    EXPECT_EQ (wav.sample (0, 0), -32768);
    EXPECT_EQ (wav.sample (10, 0), 29491);
}

TEST_F (HrirCodec, TruncatedFilesDecodeTheBlocksThatAreWhole)
{
    const auto ir = makeIR (100000, 2, 21);
    juce::MemoryBlock image;
    ASSERT_TRUE (encodeIR (ir.data(), 100000, 2, image));

    // Cut inside stage 2's second channel: stages 0 and 1, stage 2 of channel 0, nothing else.
    const size_t cut = 256 + 2 * 4160 + 2 * 28728 + 229488 + 1000;
    juce::MemoryBlock truncated (image.getData(), cut);
    ASSERT_EQ (decode (writeImage (truncated), wavFile()), 0);
    auto wav = readWav (wavFile());
    // The length comes from the header, so the preview keeps its full size even with blocks
    // missing.
    EXPECT_EQ (wav.frames, 32768 + 16384 * 5);

    // Stage 1 covers frames 512 to 4096 and stage 2 covers frames 4096 to 32768. Channel 1 should
    // therefore have sound only up to 4096, and no channel should have sound from 32768 on.
    bool channel0Has2 = false, channel1SilentFrom4096 = true, silentFrom32768 = true, channel1Has1 = false;
    for (juce::int64 i = 0; i < wav.frames; ++i)
    {
        if (i >= 4096 && i < 32768 && wav.sample (i, 0) != 0) channel0Has2 = true;
        if (i >= 512 && i < 4096 && wav.sample (i, 1) != 0) channel1Has1 = true;
        if (i >= 4096 && wav.sample (i, 1) != 0) channel1SilentFrom4096 = false;
        if (i >= 32768 && wav.sample (i, 0) != 0) silentFrom32768 = false;
    }
    EXPECT_TRUE (channel0Has2);
    EXPECT_TRUE (channel1Has1);
    EXPECT_TRUE (channel1SilentFrom4096);
    EXPECT_TRUE (silentFrom32768);

    // Shorter than the header, header only, and an empty file.
    for (size_t size : { (size_t) 0, (size_t) 100, (size_t) 255 })
    {
        juce::MemoryBlock tiny (image.getData(), size);
        // Files shorter than the 256-byte header fail with 1.
        EXPECT_EQ (decode (writeImage (tiny, "tiny.hrir"), wavFile()), 1) << size;
    }

    juce::MemoryBlock headerOnly (image.getData(), 256);
    // A header on its own still decodes, to the announced length in silence.
    ASSERT_EQ (decode (writeImage (headerOnly), wavFile()), 0);
    wav = readWav (wavFile());
    EXPECT_EQ (wav.frames, 32768 + 16384 * 5);
    EXPECT_EQ (wav.sample (0, 0), 0);

    // Extra bytes after the announced end are never looked at.
    juce::MemoryBlock longer (image);
    longer.append ("garbage!", 8);
    EXPECT_EQ (decode (writeImage (longer), wavFile()), 0);
}

TEST_F (HrirCodec, CorruptedHeadersAreRefused)
{
    const auto ir = makeIR (70000, 1, 3);
    juce::MemoryBlock image;
    ASSERT_TRUE (encodeIR (ir.data(), 70000, 1, image));

    struct Case { int channels; int tailPartitions; int expected; };
    const Case cases[] = { { 0, 3, 1 }, { 3, 3, 1 }, { -1, 3, 1 }, { 1, 57, 1 }, { 2, 29, 1 },
                           { 1, -1, 1 }, { 1, 56, 0 }, { 2, 28, 0 }, { 1, 0, 0 } };

    for (const auto& c : cases)
    {
        juce::MemoryBlock corrupted (image);
        // Word 6 holds the flag byte 1, the channel count in bits 8 to 15 and tailPartitions in
        // bits 16 to 31. A mono file may have 0 to 56 tail partitions and a stereo file 0 to 28.
        const juce::uint32 word6 = 1u | ((juce::uint32) (juce::uint8) c.channels << 8)
                                      | ((juce::uint32) (juce::uint16) c.tailPartitions << 16);
        setStoredWord (corrupted, 24, word6);
        EXPECT_EQ (decode (writeImage (corrupted), wavFile()), c.expected) << c.channels << "/" << c.tailPartitions;
    }

    // Random bytes of every size near the header's: no crash, no read past the end.
    std::mt19937 rng (99);
    // Random files of 256 bytes or more pass the size check, so the header parse and bounds checks
    // run on random values; only 0 or 1 may come back.
    for (size_t size : { (size_t) 256, (size_t) 257, (size_t) 300, (size_t) 5000 })
    {
        juce::MemoryBlock junk (size);
        for (size_t i = 0; i < size; ++i)
            static_cast<juce::uint8*> (junk.getData())[i] = (juce::uint8) rng();
        const int result = decode (writeImage (junk, "junk.hrir"), wavFile());
        EXPECT_TRUE (result == 0 || result == 1);
    }
}

TEST_F (HrirCodec, NaNAndInfinitySamplesBecomeDefinedValues)
{
    std::vector<float> ir (70000, 0.0f);
    ir[100] = 0.5f;
    juce::MemoryBlock image;
    ASSERT_TRUE (encodeIR (ir.data(), 70000, 1, image));

    // A NaN in partition 0 of stage 0 poisons that partition's 64 frames; an infinity in
    // partition 1 makes its frames infinite or NaN.
    auto withBad = image;
    // Each bin takes 8 bytes. Offset 256 + 24 is the real part of bin 3 in stage 0's first
    // partition of 65 bins, and 256 + 520 is bin 0 of its second partition.
    setStoredWord (withBad, 256 + 8 * 3, plainFloat (std::numeric_limits<float>::quiet_NaN()));
    setStoredWord (withBad, 256 + 65 * 8 + 8 * 0, plainFloat (std::numeric_limits<float>::infinity()));
    ASSERT_EQ (decode (writeImage (withBad), wavFile()), 0);

    const auto wav = readWav (wavFile());
    // Frames made NaN come out as 0.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ (wav.sample (i, 0), 0) << i;
    for (int i = 64; i < 128; ++i)
    {
        const int s = wav.sample (i, 0);
        // Infinite or NaN frames come out as 0 or as a full-scale value.
        ASSERT_TRUE (s == 0 || s == 32767 || s == -32768) << i;
    }
}

TEST_F (HrirCodec, MissingInputOrUnwritableOutputFails)
{
    EXPECT_EQ (decode (folder.getFile().getChildFile ("missing.hrir"), wavFile()), 1);
    EXPECT_EQ (hrirToWav (nullptr, nullptr), 1);

    const auto ir = makeIR (70000, 1, 8);
    juce::MemoryBlock image;
    ASSERT_TRUE (encodeIR (ir.data(), 70000, 1, image));
    const auto file = writeImage (image);
    // An output path inside a folder that does not exist also gives 1.
    EXPECT_EQ (decode (file, folder.getFile().getChildFile ("no/such/folder/preview.wav")), 1);
}

TEST_F (HrirCodec, DecodeUnderAHeldLockAndFromTwoThreads)
{
    const auto ir = makeIR (70000, 2, 4);
    juce::MemoryBlock image;
    ASSERT_TRUE (encodeIR (ir.data(), 70000, 2, image));
    const auto file = writeImage (image);

    {
        // A length computation holds the lock and decodes a preview: no self-deadlock.
        const IRCodecLock lock;
        // Decoding while this thread holds IRCodecLock shows that the decoder can take the lock
        // again from the same thread.
        ASSERT_EQ (decode (file, wavFile()), 0);
    }
    const auto reference = readWav (wavFile());

    const auto out1 = folder.getFile().getChildFile ("a.wav");
    const auto out2 = folder.getFile().getChildFile ("b.wav");
    int r1 = -1, r2 = -1;
    std::thread t1 ([&] { for (int i = 0; i < 3; ++i) r1 = decode (file, out1); });
    // Thread 2 encodes while thread 1 decodes, and both previews must still match the reference
    // byte for byte.
    std::thread t2 ([&] { juce::MemoryBlock img; for (int i = 0; i < 3; ++i) encodeIR (ir.data(), 70000, 2, img); r2 = decode (file, out2); });
    t1.join();
    t2.join();

    EXPECT_EQ (r1, 0);
    EXPECT_EQ (r2, 0);
    EXPECT_EQ (readWav (out1).bytes, reference.bytes);
    EXPECT_EQ (readWav (out2).bytes, reference.bytes);
}

TEST_F (HrirCodec, StepByStepEncodeMatchesTheWholeOne)
{
    const auto ir = makeIR (80000, 2, 6);
    // Each encode advances the header-word generator, so its state is saved here and restored at
    // the end.
    const auto saved = getHeaderWordState();

    juce::MemoryBlock whole, steps;
    ASSERT_TRUE (encodeIR (ir.data(), 80000, 2, whole));

    {
        const IRCodecLock lock;
        // These are the same steps encodeIR takes, in the same order, under the lock: analyse,
        // load the stages, build the header from the statistics, size the image and write it.
        analyseIR (ir.data(), 80000, 2);
        ASSERT_TRUE (loadStagesFromIR (ir.data(), 80000, 2));
        auto header = makeHrirHeader (getIRStatistics());
        steps.setSize ((size_t) getHrirImageBytes (header));
        writeHrirImage (header, steps.getData());
    }

    ASSERT_EQ (whole.getSize(), steps.getSize());
    // Everything but the generator's words (id and filler) is the same.
    EXPECT_EQ (std::memcmp (static_cast<const char*> (whole.getData()) + 4, static_cast<const char*> (steps.getData()) + 4, 56), 0);
    EXPECT_EQ (std::memcmp (static_cast<const char*> (whole.getData()) + 256, static_cast<const char*> (steps.getData()) + 256, whole.getSize() - 256), 0);
    // The id words differ because each header draws fresh words from the generator.
    EXPECT_NE (getStoredIRId (whole.getData()), getStoredIRId (steps.getData()));
    setHeaderWordState (saved);
}
