#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/**
    One preset slot of the pedal: 192 bytes, kept byte for byte as the pedal stores them in its
    bank files and as ".preset" files carry them.

    The parameters, the name and the extra bytes belong to the pedal's firmware; the program
    reads the names for display and rewrites only the IR link (`irName`, `irIdentity`).
*/
struct PresetRecord
{
    static constexpr int numBytes = 192;
    static constexpr int nameBytes = 32;
    static constexpr int identityBytes = 24;

    uint8_t parameters[40];              ///< ten 32-bit words, carried unchanged
    uint8_t name[nameBytes];             ///< the preset's name, NUL-padded
    uint8_t irName[nameBytes];           ///< the IR's file name without extension, or "IR missing"
    uint8_t irIdentity[identityBytes];   ///< the first 24 bytes of the IR file as stored; bytes 0-3 are the IR id
    uint8_t extra[64];                   ///< carried unchanged

    /** The text the pedal shows for the IR stored under irName. */
    static constexpr const char* missingIRName = "IR missing";

    //==============================================================================
    /** Reads a name field back as text: up to the first NUL, keeping only the bytes 0x20 to 0x7E. */
    static juce::String readNameField (const uint8_t* field);

    /** Zeroes a 32-byte name field and stores at most 32 characters, each as the low 8 bits of
        its code point. A name of 32 characters has no terminator. */
    static void writeNameField (uint8_t* field, const juce::String& text);

    /** The text a name field reads back after text was written into it: what a record stores
        of an IR name, in the form the record's names are compared in. "Café" reads back as
        "Caf", a 40-character name as its first 32 characters. */
    static juce::String asStored (const juce::String& text);

    /** The preset's name as text. */
    juce::String getNameText() const            { return readNameField (name); }

    /** The IR name as text. */
    juce::String getIRNameText() const          { return readNameField (irName); }

    /** Replaces the IR name. */
    void setIRName (const juce::String& text)   { writeNameField (irName, text); }

    /** The IR id: bytes 0-3 of the identity, little-endian, exactly as the IR file stores them. */
    int32_t getIRId() const;

    /** Marks the IR as not on the pedal: "IR missing" and an all-zero identity. */
    void markIRMissing();

    /** True when the identity equals the given 24 bytes. */
    bool hasIdentity (const uint8_t* identity) const;
};

static_assert (sizeof (PresetRecord) == PresetRecord::numBytes, "a PresetRecord is the pedal's 192-byte layout");
