/*
 * Builds a firmware image for tests. A 92-byte header carries the magic, the type and version
 * words at 8 and 10, the model at 16, the flags and patch byte at 32 and 33, and the tag at 88.
 * Four sections follow, then the trailer. A table at byte 48 holds an offset and a size for each
 * section. The body length at byte 4 and an 8-bit sum at byte 14 both count from byte 48. Each
 * optional field overrides the value that would otherwise be computed, so a test can build an
 * inconsistent image.
 */
#include "support/FirmwareFileBuilder.h"

namespace
{
    // Stores the value little-endian: 0x11223344 becomes the bytes 44 33 22 11.
    void put32 (FirmwareFileBuilder::Bytes& b, size_t at, juce::uint32 v)
    {
        for (int i = 0; i < 4; ++i)
            b[at + (size_t) i] = (juce::uint8) (v >> (8 * i));
    }

    void put16 (FirmwareFileBuilder::Bytes& b, size_t at, juce::uint16 v)
    {
        b[at] = (juce::uint8) v;
        b[at + 1] = (juce::uint8) (v >> 8);
    }

    // The table's entries stand in file order 0x00, 0x10, 0x01, 0x02: the send-order slot of each.
    constexpr int slotOfEntry[4] { 0, 3, 1, 2 };
}

FirmwareFileBuilder::Bytes FirmwareFileBuilder::build() const
{
    Bytes b (92, 0);
    std::copy (magic.begin(), magic.end(), b.begin());
    put16 (b, 8, typeWord);
    put16 (b, 10, versionWord);
    std::copy (model.begin(), model.end(), b.begin() + 16);
    b[32] = flags;
    b[33] = patchByte;
    std::copy (tag.begin(), tag.end(), b.begin() + 88);

    juce::uint32 autoOffsets[4] {};

    for (size_t slot = 0; slot < 4; ++slot)
    {
        // Offsets count from byte 48, so the first section, placed at byte 92, gets offset 44.
        autoOffsets[slot] = (juce::uint32) (b.size() - 48);
        b.insert (b.end(), sections[slot].begin(), sections[slot].end());
    }

    for (int entry = 0; entry < 4; ++entry)
    {
        const auto slot = (size_t) slotOfEntry[entry];
        // An empty section gets offset 0 unless an offset is given for it.
        put32 (b, 48 + 8 * (size_t) entry, offsets[slot].value_or (sections[slot].empty() ? 0 : autoOffsets[slot]));
        put32 (b, 52 + 8 * (size_t) entry, sizes[slot].value_or ((juce::uint32) sections[slot].size()));
    }

    b.insert (b.end(), trailer.begin(), trailer.end());

    // The default length runs from byte 48 to the end of the trailer.
    const auto length = bodyLength.value_or ((juce::uint32) (b.size() - 48));
    put32 (b, 4, length);

    juce::uint8 sum = 0;

    // The sum stops at whichever comes first, the given length or the end of the bytes, so a
    // length past the end cannot overrun. Byte 14 lies before 48 and is not part of the sum.
    for (size_t i = 48; i < b.size() && i < 48 + (size_t) length; ++i)
        sum = (juce::uint8) (sum + b[i]);

    b[14] = checksum.value_or (sum);
    return b;
}

juce::File FirmwareFileBuilder::writeTo (const juce::File& file) const
{
    const auto bytes = build();
    file.replaceWithData (bytes.data(), bytes.size());
    return file;
}

FirmwareFileBuilder::Bytes FirmwareFileBuilder::pattern (size_t n, int seed)
{
    Bytes out (n);
    // The same size and seed always give the same bytes. Each step keeps the top byte of the
    // 32-bit state.
    juce::uint32 x = 2166136261u ^ (juce::uint32) seed;

    for (auto& byte : out)
    {
        x = x * 1664525u + 1013904223u;
        byte = (juce::uint8) (x >> 24);
    }

    return out;
}

FirmwareFileBuilder FirmwareFileBuilder::withSections (size_t size00, size_t size01, size_t size02, size_t size10)
{
    FirmwareFileBuilder builder;
    // Different seeds give each section its own content, in slot order 00, 01, 02, 10.
    builder.sections = { pattern (size00, 1), pattern (size01, 2), pattern (size02, 3), pattern (size10, 4) };
    return builder;
}
