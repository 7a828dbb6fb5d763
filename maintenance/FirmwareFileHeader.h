#pragma once

#include <juce_core/juce_core.h>

/**
    The header of a firmware file as FirmwareUpdate::readFirmwareHeader parses it.

    The file holds an 80-byte header, 8 skipped bytes and the 4-byte version tag, then up to
    four sections of firmware data. All numbers in the file are little-endian.
*/
struct FirmwareFileHeader
{
    /** One section: where its data starts in the file and how many bytes it has. The position
        is the stored offset plus 48; it is kept in 64 bits so that an offset near 2^32 cannot
        wrap round to a small position inside the file. */
    struct Section
    {
        juce::uint64 position = 0;
        juce::uint32 size = 0;
    };

    /** Bytes 0-3 ("FRMW" for a firmware file). */
    juce::uint32 magic = 0;

    /** The number of bytes from offset 48 that the checksum covers. */
    juce::uint32 bodyLength = 0;

    /** 1 for a beta build ('B'), 3 for a release ('V', 'b', 'v'); bytes 8-9 otherwise. */
    juce::uint16 type = 0;

    /** Major digit << 8 plus minor digit; bytes 10-11 when the type letter is not known. */
    juce::uint16 version = 0;

    /** Bytes 12-13. */
    juce::uint16 reserved = 0;

    /** Bytes 14-15; the low byte is the checksum. */
    juce::uint16 checksumWord = 0;

    /** Bytes 16-31: "PX-310" and ten zero bytes for this pedal. */
    juce::uint8 model[16] {};

    /** Bytes 32-47; the first is the flags byte, the second the patch number once the tag
        has been read. */
    juce::uint8 flagsBlock[16] {};

    /** In send order: sections 0x00, 0x01, 0x02, 0x10. */
    Section sections[4];

    //==============================================================================
    /** The flags byte; bit 0 says that the version has a patch number. */
    juce::uint8 getFlags() const noexcept   { return flagsBlock[0]; }

    /** The patch number. */
    juce::uint8 getPatch() const noexcept   { return flagsBlock[1]; }

    /** The version as the firmware page shows it: "V 1.2", or "V 1.2.3" when the flags say
        that there is a patch number; "B " in front for a beta build. */
    juce::String getVersionText() const;

    /** The bytes a file with this header needs: the header and tag, the checksummed body and
        every non-empty section. */
    juce::uint64 getBytesNeeded() const noexcept;

    /** True when a file of this size can be this header's firmware file: it holds what the
        header needs, is at most trailingAllowance bytes larger (a signature or padding behind
        the data), and is no larger than maxFileBytes. Judged before the file is read. */
    bool fitsFileSize (juce::uint64 fileSize) const noexcept;

    //==============================================================================
    /** No firmware file is larger; real ones are a small fraction of this. */
    static constexpr juce::uint64 maxFileBytes = 64 * 1024 * 1024;

    /** What a file may hold beyond what its header accounts for. */
    static constexpr juce::uint64 trailingAllowance = 64 * 1024;

    /** The bytes of the header and the version tag. */
    static constexpr int headerAndTagSize = 92;

    /** Section offsets and the checksum count from here. */
    static constexpr int bodyStart = 48;

    /** "FRMW" read as a little-endian number. */
    static constexpr juce::uint32 expectedMagic = 0x574D5246;

    /** The section numbers in send order. */
    static constexpr int sectionIds[4] { 0x00, 0x01, 0x02, 0x10 };
};
