/*
 * Tests the word scrambling and header layout of .hrir files. Every 32-bit word is stored with its
 * 16-bit halves swapped and then XORed with hrirScrambleConstant, and the buffer forms apply this
 * to each whole little-endian word. HrirHeader packs its fields into 256 bytes at fixed offsets;
 * toStoredBytes scrambles them and fromStoredBytes reverses that. makeHeaderWords fills the
 * generated words from a state that carries on between calls.
 */
#include <gtest/gtest.h>

#include "codec/HrirHeader.h"

#include <random>

TEST (HrirScramble, RoundTripsEveryKindOfWord)
{
    std::mt19937 rng (7);
    // Edge patterns, the constant itself and the word that scrambles to 0 are checked, along with
    // 100000 random words, in both directions.
    std::vector<juce::uint32> words { 0u, 1u, 0xffffffffu, 0x80000000u, 0x0000ffffu, 0xffff0000u,
                                      hrirScrambleConstant, unscrambleWord (0) };
    for (int i = 0; i < 100000; ++i)
        words.push_back (rng());

    for (auto w : words)
    {
        EXPECT_EQ (unscrambleWord (scrambleWord (w)), w);
        EXPECT_EQ (scrambleWord (unscrambleWord (w)), w);
    }
}

TEST (HrirScramble, ExchangesHalvesThenXors)
{
    EXPECT_EQ (scrambleWord (0x12345678u), 0x56781234u ^ hrirScrambleConstant);
    EXPECT_EQ (unscrambleWord (0x56781234u ^ hrirScrambleConstant), 0x12345678u);
}

TEST (HrirScramble, BufferTransformLeavesAPartialWordAlone)
{
    juce::uint8 bytes[] = { 0x78, 0x56, 0x34, 0x12, 0xaa, 0xbb };
    scrambleWords (bytes, sizeof (bytes));
    // The 6-byte buffer holds one whole word; its last 2 bytes are left as they were.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), scrambleWord (0x12345678u));
    EXPECT_EQ (bytes[4], 0xaa);
    EXPECT_EQ (bytes[5], 0xbb);
    unscrambleWords (bytes, sizeof (bytes));
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x12345678u);
}

TEST (HrirHeaderWords, FollowTheGeneratorForAFixedClockAndState)
{
    const auto saved = getHeaderWordState();
    // A fixed state and clock value make the 64 words repeatable.
    setHeaderWordState (0x1234);

    juce::uint32 words[hrirHeaderWords];
    makeHeaderWords (words, 1700000123u);

    const juce::uint32 expectedFirst[] = { 0x669f4c0b, 0xb5947b3b, 0x8addb3a2, 0xb113e7d4,
                                           0xc8bc3e27, 0xadb2e1cf, 0xf65d7e86, 0x19382890 };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (words[i], expectedFirst[i]) << "word " << i;

    EXPECT_EQ (words[63], 0x9d2ae278u);
    // After a call, the state is the last word written.
    EXPECT_EQ (getHeaderWordState(), 0x9d2ae278u);

    // The state carries on: the same millisecond gives a different id.
    juce::uint32 again[hrirHeaderWords];
    makeHeaderWords (again, 1700000123u);
    // Because the state carries on, the same clock value gives a different first word.
    EXPECT_NE (again[0], words[0]);

    // The state is global, so it is put back for the other tests.
    setHeaderWordState (saved);
}

TEST (HrirHeaderLayout, FieldsLandAtTheirOffsetsAndRoundTrip)
{
    HrirHeader h;
    h.id = 0xdeadbeef;
    h.statistics = { 1.5f, -2.0f, 0.25f, 0.75f, -1.0f };
    h.channels = 2;
    h.tailPartitions = 28;
    h.stageBytes[0] = 4160; h.stageBytes[1] = 28728; h.stageBytes[2] = 229488; h.stageBytes[3] = 28 * 131080;
    h.tailLength = 447232;
    h.spectrumBytes = 2 * (4160 + 28728 + 229488 + 28 * 131080);
    for (int i = 0; i < 49; ++i)
        h.filler[i] = (juce::uint32) i * 77u;

    juce::uint8 stored[hrirHeaderBytes];
    h.toStoredBytes (stored);

    juce::uint8 plain[hrirHeaderBytes];
    std::memcpy (plain, stored, sizeof (plain));
    unscrambleWords (plain, sizeof (plain));

    EXPECT_EQ (juce::ByteOrder::littleEndianInt (plain), 0xdeadbeefu);
    EXPECT_EQ (plain[24], 1);
    EXPECT_EQ (plain[25], 2);
    EXPECT_EQ (juce::ByteOrder::littleEndianShort (plain + 26), 28);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (plain + 40), 28u * 131080u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (plain + 44), 447232u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (plain + 52), 48000u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (plain + 56), 2u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (plain + 60), 0u);
    // filler[0] = 0 lands at offset 60 and filler[1] = 77 at 64, so the 49 filler words run from
    // 60 to byte 255.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (plain + 64), 77u);

    EXPECT_EQ (getStoredIRId (stored), scrambleWord (0xdeadbeef));
    EXPECT_EQ (h.getStoredId(), getStoredIRId (stored));

    const auto back = HrirHeader::fromStoredBytes (stored);
    juce::uint8 again[hrirHeaderBytes];
    back.toStoredBytes (again);
    // Reading the stored bytes and writing them again gives the same 256 bytes.
    EXPECT_EQ (std::memcmp (stored, again, sizeof (stored)), 0);
    EXPECT_EQ (back.statistics.riseScore, -2.0f);

    // 32768 + 28 * 16384 = 491520 frames. The file size is the header plus spectrumBytes: 256 +
    // 7865232 = 7865488.
    EXPECT_EQ (back.getLengthInFrames(), 491520);
    EXPECT_EQ (back.getAnnouncedFileSize(), 7865488);
}

TEST (HrirHeaderLayout, DecodabilityByChannelsAndTailPartitions)
{
    struct Case { int channels; int tailPartitions; bool decodable; };
    // A header is decodable with 1 or 2 channels, and with 0 to 56 tail partitions for mono or 0
    // to 28 for stereo.
    const Case cases[] = {
        { 1, 2, true }, { 1, 56, true }, { 1, 57, false }, { 2, 28, true }, { 2, 29, false },
        { 2, -1, false }, { 0, 2, false }, { 3, 2, false }, { -1, 2, false }, { 2, 0, true }
    };

    for (const auto& c : cases)
    {
        HrirHeader h;
        h.channels = (juce::int8) c.channels;
        h.tailPartitions = (juce::int16) c.tailPartitions;
        EXPECT_EQ (h.isDecodable(), c.decodable) << c.channels << " channels, " << c.tailPartitions;
    }

    HrirHeader mono;
    mono.channels = 1;
    mono.tailPartitions = 56;
    // 32768 + 56 * 16384 = 950272.
    EXPECT_EQ (mono.getLengthInFrames(), 950272);
}
