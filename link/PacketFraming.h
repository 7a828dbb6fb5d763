#pragma once

#include <juce_core/juce_core.h>

/**
    The byte layout shared by the packet layer's chunks and the item-form control messages:
    a seven-byte header, a command byte, the message length and the chunk offset as two
    7-bit bytes each (low seven bits first), and the payload as high-nibble/low-nibble bytes.
*/
namespace PacketFraming
{
    /** The header of the packet layer's chunks. */
    constexpr juce::uint8 packetHeader[7] { 0x21, 0x25, 0x7E, 0x4B, 0x51, 0x2D, 0x0A };

    /** The header of the direct control messages. */
    constexpr juce::uint8 controlHeader[7] { 0x21, 0x25, 0x7E, 0x57, 0x51, 0x2D, 0x35 };

    /** Most payload bytes in one chunk. */
    constexpr int maxChunkPayload = 183;

    /** Most bytes in one message (its length travels as two 7-bit bytes). */
    constexpr int maxMessageLength = 16383;

    /** Appends a value as two 7-bit bytes, low seven bits first. */
    void appendSevenBitPair (juce::Array<juce::uint8>& out, int value);

    /** Appends each byte as its high nibble, then its low nibble. */
    void appendNibbles (juce::Array<juce::uint8>& out, const juce::uint8* bytes, int numBytes);

    /** Appends one chunk without F0 and F7: header, command, total length, offset and the
        nibble-coded payload. */
    void appendChunk (juce::Array<juce::uint8>& out, const juce::uint8 (&header)[7], juce::uint8 command,
                      int totalLength, int offset, const juce::uint8* payload, int numPayloadBytes);

    /** One complete SysEx message: F0, the given bytes, F7. */
    juce::MemoryBlock wrapSysEx (const juce::uint8* bytes, int numBytes);
}
