#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <vector>

/**
    Makes firmware files: a valid one by default, and each bad variant by changing a field.

    The sections are given in send order (0x00, 0x01, 0x02, 0x10) and laid out one after the
    other behind the 92 bytes of header and tag; their table entries, the body length and the
    checksum follow from them unless set by hand.
*/
struct FirmwareFileBuilder
{
    using Bytes = std::vector<juce::uint8>;

    /** The 16-byte model field. */
    std::array<juce::uint8, 16> model { 'P', 'X', '-', '3', '1', '0' };

    /** Bytes 0-3. */
    std::array<juce::uint8, 4> magic { 'F', 'R', 'M', 'W' };

    /** Byte 32 (bit 0: the version has a patch number), and bytes 8-11 and 33 which stand in
        for type, version and patch when the tag's letter is unknown. */
    juce::uint8 flags = 0;
    juce::uint16 typeWord = 0, versionWord = 0;
    juce::uint8 patchByte = 0;

    /** Bytes 88-91. */
    std::array<juce::uint8, 4> tag { 'V', '1', '2', '3' };

    /** The section data in send order: 0x00, 0x01, 0x02, 0x10. */
    std::array<Bytes, 4> sections;

    /** Set by hand instead of following from the data. */
    std::optional<juce::uint32> bodyLength;
    std::optional<juce::uint8> checksum;
    std::array<std::optional<juce::uint32>, 4> offsets, sizes;

    /** Bytes added after the sections (inside the body when the length is automatic). */
    Bytes trailer;

    //==============================================================================
    /** The file's bytes. */
    Bytes build() const;

    /** Writes the bytes into the file (replacing it) and returns it. */
    juce::File writeTo (const juce::File& file) const;

    /** n bytes of a repeatable pattern that differs with the seed. */
    static Bytes pattern (size_t n, int seed);

    /** A builder with the four sections filled with the given sizes of pattern bytes. */
    static FirmwareFileBuilder withSections (size_t size00, size_t size01, size_t size02, size_t size10);
};
