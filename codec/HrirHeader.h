#pragma once

#include "codec/IRStatistics.h"

/**
    The ".hrir" IR file: a 256-byte header followed by the spectra of four partitioned-convolution
    stages per channel, every 32-bit little-endian word stored scrambled (scrambleWord).

    Files written by this program, and every file it reads, use hrirScrambleConstant.
*/

//==============================================================================
/** The fixed value every stored word is XORed with. It must equal the one the pedal uses;
    this is the only place it is written down. */
constexpr juce::uint32 hrirScrambleConstant = 0x3c5a96e1u;

/** Stores one plain word: its 16-bit halves exchanged, then XORed with the scramble constant. */
constexpr juce::uint32 scrambleWord (juce::uint32 plain) noexcept
{
    return ((plain << 16) | (plain >> 16)) ^ hrirScrambleConstant;
}

/** Reads one stored word back: XOR with the scramble constant, then the halves exchanged. */
constexpr juce::uint32 unscrambleWord (juce::uint32 stored) noexcept
{
    const auto x = stored ^ hrirScrambleConstant;
    return (x << 16) | (x >> 16);
}

/** Scrambles the whole little-endian words of a byte buffer in place (a trailing part of a word
    is left alone). */
void scrambleWords (void* data, size_t numBytes) noexcept;

/** Unscrambles the whole little-endian words of a byte buffer in place. */
void unscrambleWords (void* data, size_t numBytes) noexcept;

//==============================================================================
/** Bytes of the header. */
constexpr int hrirHeaderBytes = 256;

/** Words of the header. */
constexpr int hrirHeaderWords = 64;

/** The rate every IR file is written at. */
constexpr int hrirSampleRate = 48000;

/** Bytes of the three fixed stage blocks of one channel (stages 0 to 2 together). */
constexpr juce::int64 hrirFixedStageBytesPerChannel = 4160 + 28728 + 229488;

/** Bytes of one stage-3 partition of one channel: 16385 complex float values. */
constexpr juce::int64 hrirTailPartitionBytes = 131080;

/** Stage-3 partitions one channel's storage holds; a mono IR may use both channels' storage. */
constexpr int hrirMaxTailPartitionsStereo = 28;
constexpr int hrirMaxTailPartitionsMono = 56;

/** IR frames held by stages 0 to 2 together; stage 3 starts at this frame. */
constexpr int hrirFixedStageFrames = 32768;

/** Frames of one stage-3 partition. */
constexpr int hrirTailPartitionFrames = 16384;

//==============================================================================
/**
    The header of an IR file, with its fields as they are before scrambling.

    To write one: fill the plain words with makeHeaderWords, then call fromPlainWords on them (to
    keep the id and filler) and set the fields, or set the fields on a header from the generator
    and call toStoredBytes. To read one: fromStoredBytes on the first 256 bytes of the file.
*/
struct HrirHeader
{
    juce::uint32 id = 0;                ///< word 0, plain; the IR id is getStoredId()
    IRStatistics statistics;            ///< words 1 to 5
    juce::uint8 flagByte = 1;           ///< byte 24, always 1
    juce::int8 channels = 0;            ///< byte 25: 1 mono, 2 stereo
    juce::int16 tailPartitions = 0;     ///< bytes 26-27: partitions of stage 3
    juce::uint32 stageBytes[4] {};      ///< bytes of one channel's block of each stage
    juce::uint32 tailLength = 0;        ///< IR frames held by stage 3 before rounding up
    juce::uint32 spectrumBytes = 0;     ///< twice the sum of stageBytes, in mono files too
    juce::uint32 sampleRate = hrirSampleRate;
    juce::uint32 flagWord = 2;          ///< always 2
    juce::uint32 filler[49] {};         ///< header generator words 15 to 63, no meaning

    //==============================================================================
    /** Reads a header from the first 256 bytes of a file, as stored. */
    static HrirHeader fromStoredBytes (const void* storedBytes) noexcept;

    /** Takes every field from 64 plain (unscrambled) words. */
    static HrirHeader fromPlainWords (const juce::uint32* plainWords) noexcept;

    /** Writes the 64 plain words. */
    void toPlainWords (juce::uint32* plainWords) const noexcept;

    /** Writes the 256 bytes as stored in a file: the plain words scrambled, little-endian. */
    void toStoredBytes (void* storedBytes) const noexcept;

    //==============================================================================
    /** The IR id: word 0 as stored (scrambled), the value compared everywhere. */
    juce::uint32 getStoredId() const noexcept   { return scrambleWord (id); }

    /** True when the channel count is 1 or 2. */
    bool hasKnownChannels() const noexcept      { return channels == 1 || channels == 2; }

    /** True when the body can be decoded: known channels, and a stage-3 partition count that
        the stage storage holds (28 stereo, 56 mono). */
    bool isDecodable() const noexcept;

    /** Length in frames, as readers compute it: whole stage-3 partitions. */
    juce::int64 getLengthInFrames() const noexcept
    {
        return hrirFixedStageFrames + (juce::int64) hrirTailPartitionFrames * tailPartitions;
    }

    /** The file size this header announces: 256 + channels x (262376 + 131080 x tailPartitions). */
    juce::int64 getAnnouncedFileSize() const noexcept
    {
        return hrirHeaderBytes + (juce::int64) channels
                 * (hrirFixedStageBytesPerChannel + hrirTailPartitionBytes * tailPartitions);
    }
};

//==============================================================================
/** The IR id of a file from its first four bytes as stored (little-endian, not unscrambled). */
juce::uint32 getStoredIRId (const void* storedBytes) noexcept;

/** Bytes of the IR identity: the stored id and the five stored statistics. */
constexpr int hrirIdentityBytes = 24;

/** Reads and unscrambles the header of an IR file. False when the file cannot be opened or is
    shorter than its header. When storedIdentity is given, the first 24 bytes as stored are
    copied into it. Touches no codec state. */
bool readHrirHeader (const juce::File& file, HrirHeader& header, juce::uint8* storedIdentity = nullptr);

//==============================================================================
/** Fills 64 header words from the wall clock (milliseconds, kept to 32 bits) and advances the
    process-wide generator state. Called once per file written; takes the codec lock. */
void makeHeaderWords (juce::uint32* words);

/** The same with a given clock value in milliseconds. */
void makeHeaderWords (juce::uint32* words, juce::uint32 milliseconds);

/** The generator state, which carries over from file to file so that files made in the same
    millisecond still get different ids. */
juce::uint32 getHeaderWordState() noexcept;

/** Sets the generator state (for tests that need fixed header words). */
void setHeaderWordState (juce::uint32 newState) noexcept;
