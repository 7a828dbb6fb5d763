/*
 * Builds the byte forms the packet layer sends. Values become two 7-bit bytes and payload bytes
 * become nibble pairs. appendChunk puts header, command, length, offset and payload in that order,
 * calling the two appenders. wrapSysEx works on finished bytes, adding F0 before them and F7
 * after.
 */
#include "link/PacketFraming.h"

namespace PacketFraming
{

void appendSevenBitPair (juce::Array<juce::uint8>& out, int value)
{
    // Example: 300 (0x12C) gives 0x2C and then 0x02. Bits above the fourteenth are dropped.
    out.add ((juce::uint8) (value & 0x7F));
    out.add ((juce::uint8) ((value >> 7) & 0x7F));
}

void appendNibbles (juce::Array<juce::uint8>& out, const juce::uint8* bytes, int numBytes)
{
    out.ensureStorageAllocated (out.size() + 2 * numBytes);

    for (int i = 0; i < numBytes; ++i)
    {
        // Each nibble is at most 0x0F, so every output byte stays below 0x80. Example: 0xA7 gives
        // 0x0A and then 0x07.
        out.add ((juce::uint8) (bytes[i] >> 4));
        out.add ((juce::uint8) (bytes[i] & 0x0F));
    }
}

void appendChunk (juce::Array<juce::uint8>& out, const juce::uint8 (&header)[7], juce::uint8 command,
                  int totalLength, int offset, const juce::uint8* payload, int numPayloadBytes)
{
    out.addArray (header, 7);
    out.add (command);
    appendSevenBitPair (out, totalLength);
    appendSevenBitPair (out, offset);
    appendNibbles (out, payload, numPayloadBytes);
}

juce::MemoryBlock wrapSysEx (const juce::uint8* bytes, int numBytes)
{
    juce::MemoryBlock block ((size_t) numBytes + 2);
    auto* data = static_cast<juce::uint8*> (block.getData());
    data[0] = 0xF0;

    if (numBytes > 0)
        std::memcpy (data + 1, bytes, (size_t) numBytes);

    // With numBytes 0, the block is just F0 F7.
    data[numBytes + 1] = 0xF7;
    return block;
}

} // namespace PacketFraming
