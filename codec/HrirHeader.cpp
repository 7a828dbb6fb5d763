/*
 * Converts the 256-byte .hrir header between its fields, 64 plain words and the stored form, where
 * each word is little-endian and scrambled, and generates the id and filler words of new files.
 * fromStoredBytes unscrambles then unpacks; toStoredBytes packs then scrambles; the buffer helpers
 * apply the same per-word transform to the spectrum body. The generator's single process-wide
 * state moves on with every call, under the codec lock, so headers differ even for one clock
 * value.
 */
#include "codec/HrirHeader.h"
#include "codec/IRCodecLock.h"

#include <chrono>

namespace
{
    // Any fixed value will do: the state moves on with every file written.
    juce::uint32 headerWordState = 0x2545f491u;

    // memcpy copies the float's bit pattern into a word without breaking aliasing rules, so
    // statistics round-trip bit for bit.
    juce::uint32 floatBits (float f) noexcept
    {
        juce::uint32 w;
        std::memcpy (&w, &f, sizeof (w));
        return w;
    }

    float bitsToFloat (juce::uint32 w) noexcept
    {
        float f;
        std::memcpy (&f, &w, sizeof (f));
        return f;
    }

    // Words are little-endian in the file whatever the host order; memcpy also allows unaligned
    // pointers.
    juce::uint32 readWord (const juce::uint8* p) noexcept
    {
        juce::uint32 w;
        std::memcpy (&w, p, sizeof (w));
        return juce::ByteOrder::swapIfBigEndian (w);
    }

    void writeWord (juce::uint8* p, juce::uint32 w) noexcept
    {
        w = juce::ByteOrder::swapIfBigEndian (w);
        std::memcpy (p, &w, sizeof (w));
    }

    template <typename Transform>
    void transformWords (void* data, size_t numBytes, Transform transform) noexcept
    {
        auto* bytes = static_cast<juce::uint8*> (data);

        // Whole words only: 10 bytes transform two words and leave the last two bytes alone.
        for (size_t i = 0; i + 4 <= numBytes; i += 4)
            writeWord (bytes + i, transform (readWord (bytes + i)));
    }
}

void scrambleWords (void* data, size_t numBytes) noexcept
{
    transformWords (data, numBytes, [] (juce::uint32 w) { return scrambleWord (w); });
}

void unscrambleWords (void* data, size_t numBytes) noexcept
{
    transformWords (data, numBytes, [] (juce::uint32 w) { return unscrambleWord (w); });
}

//==============================================================================
HrirHeader HrirHeader::fromPlainWords (const juce::uint32* w) noexcept
{
    HrirHeader h;
    h.id = w[0];
    h.statistics.tailEnd       = bitsToFloat (w[1]);
    h.statistics.riseScore     = bitsToFloat (w[2]);
    h.statistics.bandRatio     = bitsToFloat (w[3]);
    h.statistics.bodyEnd       = bitsToFloat (w[4]);
    h.statistics.decorrelation = bitsToFloat (w[5]);
    // Word 6 packs flagByte in the low byte, channels in the next and tailPartitions in the high
    // half; casting through the unsigned types keeps the bits, so a high half of 0xffff reads as
    // -1.
    h.flagByte       = (juce::uint8) (w[6] & 0xff);
    h.channels       = (juce::int8) (juce::uint8) ((w[6] >> 8) & 0xff);
    h.tailPartitions = (juce::int16) (juce::uint16) (w[6] >> 16);

    for (int k = 0; k < 4; ++k)
        h.stageBytes[k] = w[7 + k];

    h.tailLength    = w[11];
    h.spectrumBytes = w[12];
    h.sampleRate    = w[13];
    h.flagWord      = w[14];

    // Words 15 to 63 carried through as they are.
    for (int i = 0; i < 49; ++i)
        h.filler[i] = w[15 + i];

    return h;
}

void HrirHeader::toPlainWords (juce::uint32* w) const noexcept
{
    w[0] = id;
    w[1] = floatBits (statistics.tailEnd);
    w[2] = floatBits (statistics.riseScore);
    w[3] = floatBits (statistics.bandRatio);
    w[4] = floatBits (statistics.bodyEnd);
    w[5] = floatBits (statistics.decorrelation);
    w[6] = (juce::uint32) flagByte
         | ((juce::uint32) (juce::uint8) channels << 8)
         | ((juce::uint32) (juce::uint16) tailPartitions << 16);

    for (int k = 0; k < 4; ++k)
        w[7 + k] = stageBytes[k];

    w[11] = tailLength;
    w[12] = spectrumBytes;
    w[13] = sampleRate;
    w[14] = flagWord;

    for (int i = 0; i < 49; ++i)
        w[15 + i] = filler[i];
}

HrirHeader HrirHeader::fromStoredBytes (const void* storedBytes) noexcept
{
    juce::uint32 words[hrirHeaderWords];
    auto* bytes = static_cast<const juce::uint8*> (storedBytes);

    for (int i = 0; i < hrirHeaderWords; ++i)
        words[i] = unscrambleWord (readWord (bytes + 4 * i));

    return fromPlainWords (words);
}

void HrirHeader::toStoredBytes (void* storedBytes) const noexcept
{
    juce::uint32 words[hrirHeaderWords];
    toPlainWords (words);
    auto* bytes = static_cast<juce::uint8*> (storedBytes);

    for (int i = 0; i < hrirHeaderWords; ++i)
        writeWord (bytes + 4 * i, scrambleWord (words[i]));
}

bool HrirHeader::isDecodable() const noexcept
{
    // A high half with its top bit set reads as a negative count, rejected here.
    if (! hasKnownChannels() || tailPartitions < 0)
        return false;

    // Mono may use both channels' stage storage, hence twice the stereo limit.
    return tailPartitions <= (channels == 1 ? hrirMaxTailPartitionsMono : hrirMaxTailPartitionsStereo);
}

//==============================================================================
juce::uint32 getStoredIRId (const void* storedBytes) noexcept
{
    // Not unscrambled, so this equals getStoredId() of the decoded header.
    return readWord (static_cast<const juce::uint8*> (storedBytes));
}

bool readHrirHeader (const juce::File& file, HrirHeader& header, juce::uint8* storedIdentity)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    juce::uint8 bytes[hrirHeaderBytes];

    // Only a full header is required; decodability is left to the caller.
    if (in.read (bytes, hrirHeaderBytes) != hrirHeaderBytes)
        return false;

    header = HrirHeader::fromStoredBytes (bytes);

    if (storedIdentity != nullptr)
        std::memcpy (storedIdentity, bytes, hrirIdentityBytes);

    return true;
}

//==============================================================================
void makeHeaderWords (juce::uint32* words, juce::uint32 ms)
{
    const IRCodecLock lock;

    // Sixteen groups of four fill all 64 words; each group starts from the state the previous
    // group left and stores its last word as the new state, so a repeated clock value still gives
    // new words. Arithmetic wraps modulo 2^32.
    for (juce::uint32 g = 0; g < 16; ++g)
    {
        const juce::uint32 t = ms + 1308u * g;
        const juce::uint32 s = headerWordState;
        const juce::uint32 w0 = t + s * s;
        const juce::uint32 w1 = w0 * w0 + t + 327u;
        const juce::uint32 w2 = w1 * w1 + t + 654u;
        const juce::uint32 w3 = w2 * w2 + t + 981u;

        words[4 * g]     = w0;
        words[4 * g + 1] = w1;
        words[4 * g + 2] = w2;
        words[4 * g + 3] = w3;
        headerWordState = w3;
    }
}

void makeHeaderWords (juce::uint32* words)
{
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds> (system_clock::now().time_since_epoch()).count();
    const auto seconds = micros / 1000000;
    // Milliseconds since the epoch; the cast keeps the low 32 bits, so the value wraps.
    const auto ms = seconds * 1000 + (micros % 1000000) / 1000;
    makeHeaderWords (words, (juce::uint32) (juce::uint64) ms);
}

juce::uint32 getHeaderWordState() noexcept             { return headerWordState; }
void setHeaderWordState (juce::uint32 newState) noexcept { headerWordState = newState; }
