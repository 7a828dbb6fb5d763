#pragma once

#include "stores/PresetRecord.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

class IRIdIndex;

/** How a ".preset" import ended. */
enum class PresetImportResult
{
    imported,       ///< the record is in the slot and the bank is saved
    notCompatible,  ///< not a preset file of this kind, or its IR data is damaged; nothing changed
    writeFailed     ///< the pedal could not be written (IR file or bank); the slot is unchanged
};

//==============================================================================
/**
    The preset store: the program's copy of the pedal's 200 preset slots, the order in which the
    preset page lists them, the slot remembered for copy and paste, and the words of the bank
    file that the program carries without interpreting them.

    The pedal keeps two copies of the bank ("SYS/PresetA.bin", "SYS/PresetB.bin") and of the
    order ("SYS/IndexA.bin", "SYS/IndexB.bin"); "SYS/option.bin" says which copy is current.
    A save writes the other copy completely and only then makes it current, so an interrupted
    save leaves the current copy as it was.

    There is one store per process; it is made on first use and lives until the process ends.
*/
class PresetModel : public juce::DynamicObject
{
public:
    ~PresetModel() override;

    /** The store, made on first use (which also marks the shared constants' presetStoreReady). */
    static PresetModel* getInstance();

    static constexpr int numSlots = 200;
    static constexpr int headerBlockBytes = 56;
    static constexpr int bankFileBytes = 8 + headerBlockBytes + numSlots * PresetRecord::numBytes;
    static constexpr int orderFileBytes = numSlots * 4;

    //==============================================================================
    /** The slot remembered by the preset page's Copy; -1 when nothing is copied. */
    int copySlot = -1;

    /** The first two words of the bank file, carried unchanged. */
    int32_t presetCount = numSlots;
    int32_t recordSize = PresetRecord::numBytes;

    /** The block after them in the bank file, carried unchanged. */
    uint8_t headerBlock[headerBlockBytes] = {};

    /** The 200 slots. */
    PresetRecord records[numSlots] = {};

    /** Entry r is the slot shown at row r of the preset page: always a permutation of 0..199. */
    juce::Array<int> presetOrder;

    //==============================================================================
    /** Guards `records` between a worker thread that changes them and the message thread that
        paints their names. Hold it only for a copy: never across a file write, and never on
        the message thread while waiting for a worker. Every write the store makes to records
        takes it; code outside the store that writes a record on a worker uses storeRecord(). */
    juce::CriticalSection recordLock;

    /** A copy of a slot's record, taken under recordLock. A slot outside 0..199 gives zeros. */
    PresetRecord copyRecord (int slot) const;

    /** The name shown at a preset position: the record of slot presetOrder[row], or empty for a
        position outside the order. */
    juce::String presetNameAt (int row) const;

    /** Replaces a slot's record under recordLock; a slot outside 0..199 is ignored. */
    void storeRecord (int slot, const PresetRecord& record);

    //==============================================================================
    /** Reads the selector, bank and order files of the pedal into the store and links every
        record to the IR list by IR id. True when a bank file was read.

        A missing bank file leaves the records as they are; a missing or damaged order file
        gives the order 0..199. */
    bool loadPresetFiles();

    /** Writes the 200 records to the pedal: the bank copy that is not current is written
        completely and synced, then the selector names it. False, with the selector still on
        the intact copy, when the pedal could not be written; false without writing anything
        when no bank has been loaded since the volume appeared (the records are not the pedal's). */
    bool savePresets();

    /** Writes presetOrder to the order copy that is not current, then makes it current, in the
        same safe order as savePresets. */
    bool savePresetOrder();

    /** After an IR file was added, replaced or renamed on the volume: presets with its identity
        take its name, and presets whose IR name is on no IR of the volume become "IR missing"
        (an IR name that a record stores as nothing, such as "Ωμέγα", is looked for by the
        record's identity among the IRs whose names store so).
        Saves the bank when a record changed and a bank has been read. True when nothing on the
        pedal is left behind: the bank was saved, nothing needed saving, or no bank has been
        read yet (the records are not the pedal's). False, changing nothing, when the file
        cannot be opened; false when the bank could not be written, the records then holding
        the new links. */
    bool relinkPresetsToIR (const juce::File& irFile);

    /** Before an IR file is deleted from the volume: presets that use it become "IR missing".
        Saves the bank (also when no preset used it); the result is the save's. */
    bool markPresetsIRMissing (const juce::File& irFile);

    /** An IR's identity: the first 24 bytes of its file exactly as stored. */
    using IRIdentity = std::array<uint8_t, PresetRecord::identityBytes>;

    /** Reads an IR file's identity; false when the file cannot be opened. */
    static bool readIRIdentity (const juce::File& irFile, IRIdentity& identity);

    /** After IR files were deleted from the volume: presets that used any of these identities
        become "IR missing", and the bank is saved once. Nothing is saved for an empty list.
        The result is the save's. */
    bool markPresetsIRMissing (const std::vector<IRIdentity>& identities);

    /** Writes the slot's record and, when found on the pedal, its IR into a new ".preset" file.
        When destination exists a free name "Name (n).preset" is taken and destination is
        changed to it. False when the file could not be written, or when the IR was found but
        could not be read; nothing is then left under that free name. The file goes to the
        computer: it is not synced. */
    bool exportPresetFile (int slot, juce::File& destination);

    /** The same for a copy of a record, finding its IR through an index of the volume's IR
        files (by id, else by the record's IR name). For batches, which build the index once. */
    static bool exportPresetFile (const PresetRecord& record, juce::File& destination, const IRIdIndex& irFiles);

    /** Reads a ".preset" file into the slot, installing its IR on the pedal when the pedal
        lacks it, and saves the bank. A file shorter than its header and record is not
        compatible. Nothing is written while no bank is loaded (writeFailed), and an IR is
        installed only into the volume's existing "IRFiles" folder. */
    PresetImportResult importPresetFile (int slot, const juce::File& source);

    /** The same, looking the IR up in an index of the volume's IR files and adding the IR it
        installs to that index. For batches, which build the index once. */
    PresetImportResult importPresetFile (int slot, const juce::File& source, IRIdIndex& irFiles);

    /** The same for one file of a batch that saves once: the record goes into the slot and an
        IR it needs is installed whole, but the IR folder is not synced and the bank not saved.
        The batch ends with saveImportedPresets. */
    PresetImportResult importPresetFileUnsaved (int slot, const juce::File& source, IRIdIndex& irFiles);

    /** Ends a batch of importPresetFileUnsaved: syncs the IR folder once, so that every IR the
        batch installed is durable before any preset names it, then saves the bank. The result
        is the save's. */
    bool saveImportedPresets();

    /** Zeroes all 200 records: the pedal's volume has gone. Saves are refused until the next load. */
    void clearRecords();

    /** True when the records are the pedal's: a bank was read since the store was cleared,
        or the volume holds no bank file at all. */
    bool isBankLoaded() const noexcept   { return bankLoaded; }

    //==============================================================================
    /** The 20-byte header of a ".preset" file. */
    static constexpr const char* presetFileMagic = "QKVZ";
    static constexpr uint32_t presetFileFormat = 0x04e40200;
    static constexpr int presetFileHeaderBytes = 20;

    /** Turns an IR name read from a ".preset" file into a file name that stays in "IRFiles":
        path separators, "..", leading dots and the characters never allowed in file names are
        removed, and an empty result becomes "Imported IR". */
    static juce::String makeSafeIRName (const juce::String& name);

    /** Puts the store back as it is at creation. For tests. */
    void resetForTesting();

private:
    PresetModel();

    juce::MemoryBlock makeBankImage() const;
    void readBankImage (const juce::MemoryBlock& data);
    bool writeAlternate (int selectorWord, const char* fileA, const char* fileB, const void* data, size_t numBytes);
    PresetImportResult importPresetFile (int slot, const juce::File& source, IRIdIndex& irFiles, bool save);

    // Written by a load and when the volume goes, on the message thread; read by the workers
    // that import, relink and save.
    std::atomic<bool> bankLoaded { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetModel)
};
