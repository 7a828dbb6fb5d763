/*
 * Converts between text and the record's fixed 32-byte name fields, and reads, clears and compares
 * the IR identity bytes; asStored passes text through a scratch field so that names compare as a
 * record holds them.
 */
#include "stores/PresetRecord.h"

#include <cstring>

juce::String PresetRecord::readNameField (const uint8_t* field)
{
    juce::String text;

    for (int i = 0; i < nameBytes && field[i] != 0; ++i)
        if (field[i] >= 0x20 && field[i] <= 0x7e)
            text += (juce::juce_wchar) field[i];

    return text;
}

void PresetRecord::writeNameField (uint8_t* field, const juce::String& text)
{
    std::memset (field, 0, nameBytes);

    auto p = text.getCharPointer();

    // The loop stops after 32 characters, and a shorter name keeps the zeroes from memset as its
    // padding and terminator.
    for (int i = 0; i < nameBytes && ! p.isEmpty(); ++i)
        field[i] = (uint8_t) (p.getAndAdvance() & 0xff);
}

juce::String PresetRecord::asStored (const juce::String& text)
{
    uint8_t field[nameBytes];
    writeNameField (field, text);
    return readNameField (field);
}

int32_t PresetRecord::getIRId() const
{
    return (int32_t) juce::ByteOrder::littleEndianInt (irIdentity);
}

void PresetRecord::markIRMissing()
{
    setIRName (missingIRName);
    std::memset (irIdentity, 0, sizeof (irIdentity));
}

bool PresetRecord::hasIdentity (const uint8_t* identity) const
{
    return std::memcmp (irIdentity, identity, identityBytes) == 0;
}
