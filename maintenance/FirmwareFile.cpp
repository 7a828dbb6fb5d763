// The firmware file: its header, the compatibility check and the cutting of its sections.
// These are static operations of FirmwareUpdate; the firmware page uses them without an updater.

#include "maintenance/FirmwareUpdate.h"

constexpr int FirmwareFileHeader::sectionIds[4];

juce::String FirmwareFileHeader::getVersionText() const
{
    auto text = juce::String (type == 1 ? "B " : "V ")
              + juce::String ((int) (version >> 8)) + "." + juce::String ((int) (version & 0xFF));

    if ((getFlags() & 1) != 0)
        text << "." << juce::String ((int) getPatch());

    return text;
}

juce::uint64 FirmwareFileHeader::getBytesNeeded() const noexcept
{
    auto needed = juce::jmax ((juce::uint64) headerAndTagSize, (juce::uint64) bodyStart + bodyLength);

    for (auto& section : sections)
        if (section.size > 0)
            needed = juce::jmax (needed, section.position + section.size);

    return needed;
}

bool FirmwareFileHeader::fitsFileSize (juce::uint64 fileSize) const noexcept
{
    const auto needed = getBytesNeeded();
    return fileSize >= needed && fileSize - needed <= trailingAllowance && fileSize <= maxFileBytes;
}

namespace
{
    juce::uint32 read32 (const juce::uint8* p) noexcept   { return juce::ByteOrder::littleEndianInt (p); }
    juce::uint16 read16 (const juce::uint8* p) noexcept   { return juce::ByteOrder::littleEndianShort (p); }

    // The file's section entries stand in the order 0x00, 0x10, 0x01, 0x02; the update sends
    // 0x00, 0x01, 0x02, 0x10. Entry i goes to this send-order slot.
    constexpr int slotOfEntry[4] { 0, 3, 1, 2 };

    const juce::uint8 expectedModel[16] { 'P', 'X', '-', '3', '1', '0' };

    bool reachesPastEnd (juce::uint64 position, juce::uint64 length, size_t fileSize) noexcept
    {
        return position > fileSize || length > fileSize - position;
    }
}

bool FirmwareUpdate::readFirmwareHeader (FirmwareFileHeader& h, const void* data, size_t size)
{
    // Bytes the file does not have read as 0, as a stream at its end gives them.
    juce::uint8 bytes[FirmwareFileHeader::headerAndTagSize] {};

    if (data != nullptr)
        std::memcpy (bytes, data, juce::jmin (size, sizeof (bytes)));

    h = {};
    h.magic        = read32 (bytes);
    h.bodyLength   = read32 (bytes + 4);
    h.type         = read16 (bytes + 8);
    h.version      = read16 (bytes + 10);
    h.reserved     = read16 (bytes + 12);
    h.checksumWord = read16 (bytes + 14);
    std::memcpy (h.model, bytes + 16, 16);
    std::memcpy (h.flagsBlock, bytes + 32, 16);

    for (int i = 0; i < 4; ++i)
    {
        auto& section = h.sections[slotOfEntry[i]];
        section.position = (juce::uint64) read32 (bytes + 48 + 8 * i) + FirmwareFileHeader::bodyStart;
        section.size = read32 (bytes + 52 + 8 * i);
    }

    const auto letter = bytes[88];

    if (letter == 'B' || letter == 'V' || letter == 'b' || letter == 'v')
    {
        const auto digit = [&bytes] (int i) { return (juce::uint8) (bytes[i] - '0'); };

        h.type = letter == 'B' ? 1 : 3;
        h.version = (juce::uint16) ((digit (89) << 8) + digit (90));
        h.flagsBlock[1] = digit (91);
    }

    return data != nullptr && size >= (size_t) FirmwareFileHeader::headerAndTagSize;
}

bool FirmwareUpdate::readFirmwareHeader (FirmwareFileHeader& h, const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (file.existsAsFile())
    {
        juce::FileInputStream stream (file);

        if (stream.openedOk())
        {
            stream.readIntoMemoryBlock (bytes, FirmwareFileHeader::headerAndTagSize);
            return readFirmwareHeader (h, bytes.getData(), bytes.getSize());
        }
    }

    readFirmwareHeader (h, nullptr, 0);
    return false;
}

namespace
{
    // The header of an open stream, and whether the stream's size fits it; nothing else is read.
    bool readHeaderAndJudgeSize (juce::InputStream& stream, FirmwareFileHeader& h)
    {
        juce::uint8 bytes[FirmwareFileHeader::headerAndTagSize] {};
        const auto got = stream.read (bytes, (int) sizeof (bytes));

        return FirmwareUpdate::readFirmwareHeader (h, bytes, (size_t) juce::jmax (0, got))
            && h.fitsFileSize ((juce::uint64) stream.getTotalLength());
    }

    // The rules, one implementation for a file on disk and for its bytes in memory: the size
    // its header accounts for (a body or a section that runs past the end would be summed or
    // flashed short; a file far larger than they need is something else, as a disc image ends
    // in ".bin" too), the model, the magic, then the sum, read in pieces: no file is held whole
    // to be checked.
    bool checkFirmwareStream (juce::InputStream& stream, FirmwareFileHeader& h)
    {
        try
        {
            if (! readHeaderAndJudgeSize (stream, h)
                || std::memcmp (h.model, expectedModel, sizeof (expectedModel)) != 0
                || h.magic != FirmwareFileHeader::expectedMagic
                || ! stream.setPosition (FirmwareFileHeader::bodyStart))
                return false;

            juce::HeapBlock<juce::uint8> piece (65536);
            juce::uint8 sum = 0;

            for (auto left = (juce::int64) h.bodyLength; left > 0;)
            {
                const auto n = stream.read (piece, (int) juce::jmin (left, (juce::int64) 65536));

                if (n <= 0)
                    return false;

                for (int i = 0; i < n; ++i)
                    sum = (juce::uint8) (sum + piece[i]);

                left -= n;
            }

            return sum == (juce::uint8) (h.checksumWord & 0xFF);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
    }
}

bool FirmwareUpdate::checkFirmwareData (const void* data, size_t size, FirmwareFileHeader& h)
{
    juce::MemoryInputStream stream (data, data != nullptr ? size : 0, false);
    return checkFirmwareStream (stream, h);
}

bool FirmwareUpdate::checkFirmwareFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

    juce::FileInputStream stream (file);
    FirmwareFileHeader h;
    return stream.openedOk() && checkFirmwareStream (stream, h);
}

bool FirmwareUpdate::loadFirmwareFile (const juce::File& file, juce::MemoryBlock& bytes)
{
    bytes.reset();

    try
    {
        if (! file.existsAsFile())
            return false;

        juce::FileInputStream stream (file);
        FirmwareFileHeader h;

        if (! stream.openedOk() || ! readHeaderAndJudgeSize (stream, h) || ! stream.setPosition (0))
            return false;

        const auto size = (size_t) stream.getTotalLength();
        bytes.setSize (size);

        if ((size_t) stream.read (bytes.getData(), (int) size) != size)
        {
            bytes.reset();
            return false;
        }

        return true;
    }
    catch (const std::bad_alloc&)
    {
        bytes.reset();
        return false;
    }
}

void FirmwareUpdate::toNibbles (NibbleArray& nibbles, const juce::uint8* bytes, size_t count)
{
    nibbles.clear();
    nibbles.resize (count * 2);

    for (size_t i = 0; i < count; ++i)
    {
        nibbles[2 * i]     = (juce::uint8) (bytes[i] >> 4);
        nibbles[2 * i + 1] = (juce::uint8) (bytes[i] & 0x0F);
    }
}

void FirmwareUpdate::cutSections (std::array<NibbleArray, 4>& sections, const FirmwareFileHeader& h,
                                  const void* data, size_t size)
{
    auto* bytes = static_cast<const juce::uint8*> (data);

    for (int i = 0; i < 4; ++i)
    {
        const auto& s = h.sections[i];

        // Checked files never reach past their end; anything else is cut to nothing.
        if (s.size == 0 || bytes == nullptr || reachesPastEnd (s.position, s.size, size))
            sections[(size_t) i].clear();
        else
            toNibbles (sections[(size_t) i], bytes + s.position, s.size);
    }
}
