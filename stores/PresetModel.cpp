#include "stores/PresetModel.h"

#include "codec/HrirHeader.h"
#include "core/ConstVar.h"
#include "core/DeviceRoot.h"
#include "stores/DeviceFiles.h"
#include "stores/DiskModel.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace
{
    juce::File sysFile (const char* name)
    {
        return juce::File (getDeviceRootPath() + "SYS/" + name);
    }

    juce::Array<int> identityOrder()
    {
        juce::Array<int> order;

        for (int i = 0; i < PresetModel::numSlots; ++i)
            order.add (i);

        return order;
    }

    bool isPermutation (const juce::Array<int>& order)
    {
        if (order.size() != PresetModel::numSlots)
            return false;

        bool seen[PresetModel::numSlots] = {};

        for (auto slot : order)
        {
            if (! juce::isPositiveAndBelow (slot, PresetModel::numSlots) || seen[slot])
                return false;

            seen[slot] = true;
        }

        return true;
    }

    // Reads the first 24 bytes of an IR file (missing bytes count as 0).
    bool readIdentity (const juce::File& irFile, uint8_t* identity)
    {
        std::memset (identity, 0, PresetRecord::identityBytes);
        juce::FileInputStream in (irFile);

        if (! in.openedOk())
            return false;

        in.read (identity, PresetRecord::identityBytes);
        return true;
    }

    // The IRs on the volume, whatever the IR list shows at the moment (a search narrows the
    // list), as a record can tell them apart. Mostly by name as a record stores it: one byte
    // per character, read back as printable ASCII, so "Café" still names Café.hrir. A name
    // none of whose characters leaves a printable byte ("Ωμέγα") stores as nothing, and
    // nothing cannot tell such IRs apart: a record naming one of them is told by its identity.
    class IRsOnVolume
    {
    public:
        IRsOnVolume()
        {
            for (const auto& file : DiskModel::listIRFiles())
            {
                if (const auto stored = PresetRecord::asStored (file.getFileNameWithoutExtension()); stored.isNotEmpty())
                    storedNames.insert (stored);
                else if (PresetModel::IRIdentity identity; PresetModel::readIRIdentity (file, identity))
                    unnamedIdentities.push_back (identity);
            }
        }

        /** True when the record's IR is one of them. */
        bool holdsIROf (const PresetRecord& record) const
        {
            if (const auto name = record.getIRNameText(); name.isNotEmpty())
                return storedNames.count (name) != 0;

            return std::any_of (unnamedIdentities.begin(), unnamedIdentities.end(),
                                [&] (const auto& identity) { return record.hasIdentity (identity.data()); });
        }

    private:
        std::set<juce::String> storedNames;
        std::vector<PresetModel::IRIdentity> unnamedIdentities;
    };
}

//==============================================================================
PresetModel::PresetModel()
{
    presetOrder = identityOrder();
    ConstVar::getInstance()->presetStoreReady = true;
}

PresetModel::~PresetModel() = default;

PresetModel* PresetModel::getInstance()
{
    // Never deleted before the process ends; held here so that the leak detector sees it go.
    static const std::unique_ptr<PresetModel> store { new PresetModel() };
    return store.get();
}

void PresetModel::resetForTesting()
{
    copySlot = -1;
    presetCount = numSlots;
    recordSize = PresetRecord::numBytes;
    std::memset (headerBlock, 0, sizeof (headerBlock));
    {
        const juce::ScopedLock sl (recordLock);
        std::memset (records, 0, sizeof (records));
    }
    presetOrder = identityOrder();
    bankLoaded = false;
}

PresetRecord PresetModel::copyRecord (int slot) const
{
    PresetRecord copy;
    std::memset (&copy, 0, sizeof (copy));

    if (juce::isPositiveAndBelow (slot, numSlots))
    {
        const juce::ScopedLock sl (recordLock);
        copy = records[slot];
    }

    return copy;
}

juce::String PresetModel::presetNameAt (int row) const
{
    if (! juce::isPositiveAndBelow (row, presetOrder.size()))
        return {};

    return copyRecord (presetOrder[row]).getNameText();
}

void PresetModel::storeRecord (int slot, const PresetRecord& record)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return;

    const juce::ScopedLock sl (recordLock);
    records[slot] = record;
}

void PresetModel::clearRecords()
{
    const juce::ScopedLock sl (recordLock);
    std::memset (records, 0, sizeof (records));
    bankLoaded = false;
}

//==============================================================================
juce::MemoryBlock PresetModel::makeBankImage() const
{
    juce::MemoryBlock image (bankFileBytes, true);
    auto* bytes = static_cast<char*> (image.getData());

    const auto count = juce::ByteOrder::swapIfBigEndian ((uint32_t) presetCount);
    const auto size = juce::ByteOrder::swapIfBigEndian ((uint32_t) recordSize);
    std::memcpy (bytes, &count, 4);
    std::memcpy (bytes + 4, &size, 4);
    std::memcpy (bytes + 8, headerBlock, headerBlockBytes);

    const juce::ScopedLock sl (recordLock);
    std::memcpy (bytes + 8 + headerBlockBytes, records, sizeof (records));
    return image;
}

void PresetModel::readBankImage (const juce::MemoryBlock& data)
{
    // A short file leaves the bytes it does not hold as they were; only the two leading words
    // read as 0 when missing.
    auto image = makeBankImage();
    const auto available = juce::jmin (data.getSize(), image.getSize());
    if (available > 0)   // an empty file's block has no data at all
        std::memcpy (image.getData(), data.getData(), available);

    if (available < 4)   std::memset (image.getData(), 0, 4);
    if (available < 8)   std::memset (static_cast<char*> (image.getData()) + 4, 0, 4);

    const auto* bytes = static_cast<const char*> (image.getData());
    presetCount = (int32_t) juce::ByteOrder::littleEndianInt (bytes);
    recordSize = (int32_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    std::memcpy (headerBlock, bytes + 8, headerBlockBytes);

    const juce::ScopedLock sl (recordLock);
    std::memcpy (records, bytes + 8 + headerBlockBytes, sizeof (records));
}

bool PresetModel::loadPresetFiles()
{
    const auto bankWord = DeviceFiles::readWord (sysFile ("option.bin"), 0);
    const auto orderWord = DeviceFiles::readWord (sysFile ("option.bin"), 4);

    const auto bankFile = sysFile (bankWord != 0 ? "PresetB.bin" : "PresetA.bin");
    juce::FileInputStream bankIn (bankFile);

    if (! bankFile.existsAsFile() || ! bankIn.openedOk())
    {
        // A volume that never held a bank has nothing a save could overwrite.
        bankLoaded = ! sysFile ("PresetA.bin").exists() && ! sysFile ("PresetB.bin").exists();
        return false;
    }

    juce::MemoryBlock data ((size_t) bankFileBytes, true);
    data.setSize ((size_t) juce::jmax (0, bankIn.read (data.getData(), bankFileBytes)));
    readBankImage (data);

    const auto irList = DiskModel::getInstance()->getIRListCopy();
    const juce::ScopedLock sl (recordLock);

    for (auto& record : records)
    {
        const auto id = record.getIRId();
        const IRInfo* match = nullptr;

        for (const auto& entry : irList)
        {
            if (entry.id == id)
            {
                match = &entry;
                break;
            }
        }

        record.setIRName (match != nullptr ? match->name : juce::String (PresetRecord::missingIRName));
    }

    const auto orderFile = sysFile (orderWord != 0 ? "IndexB.bin" : "IndexA.bin");
    presetOrder.clearQuick();

    if (orderFile.existsAsFile())
    {
        auto order = DeviceFiles::readStart (orderFile, orderFileBytes);
        order.ensureSize (orderFileBytes, true);

        for (int i = 0; i < numSlots; ++i)
            presetOrder.add ((int) juce::ByteOrder::littleEndianInt (static_cast<const char*> (order.getData()) + 4 * i));
    }

    // The preset page indexes the records with these: anything but a permutation of the
    // slots (a damaged or foreign file) gives the plain order.
    if (! isPermutation (presetOrder))
        presetOrder = identityOrder();

    bankLoaded = true;
    return true;
}

//==============================================================================
bool PresetModel::writeAlternate (int selectorWordIndex, const char* fileA, const char* fileB,
                                  const void* data, size_t numBytes)
{
    const auto selectorFile = sysFile ("option.bin");
    const auto current = DeviceFiles::readWord (selectorFile, 4 * selectorWordIndex);

    const auto target = sysFile (current == 0 ? fileB : fileA);
    const auto flipped = juce::ByteOrder::swapIfBigEndian ((uint32_t) (current == 0 ? 1 : 0));

    // With neither copy on the volume there is nothing to keep intact, and a copy written before
    // the selector names it would, if the selector could not be written, be a bank that no load
    // reads and that no save may replace: the selector is turned first.
    if (! sysFile (fileA).exists() && ! sysFile (fileB).exists())
        return DeviceFiles::overwrite (selectorFile, 4 * selectorWordIndex, &flipped, 4)
                && DeviceFiles::overwrite (target, 0, data, numBytes);

    // Otherwise the copy that is not current is written and synced completely before the
    // selector names it: an unplug during the write leaves the selector on the intact copy.
    if (! DeviceFiles::overwrite (target, 0, data, numBytes))
        return false;

    return DeviceFiles::overwrite (selectorFile, 4 * selectorWordIndex, &flipped, 4);
}

bool PresetModel::savePresets()
{
    if (! bankLoaded)
        return false;

    const auto image = makeBankImage();
    return writeAlternate (0, "PresetA.bin", "PresetB.bin", image.getData(), image.getSize());
}

bool PresetModel::savePresetOrder()
{
    if (! bankLoaded || ! isPermutation (presetOrder))
        return false;

    uint8_t image[orderFileBytes];

    for (int i = 0; i < numSlots; ++i)
    {
        const auto word = juce::ByteOrder::swapIfBigEndian ((uint32_t) presetOrder[i]);
        std::memcpy (image + 4 * i, &word, 4);
    }

    return writeAlternate (1, "IndexA.bin", "IndexB.bin", image, sizeof (image));
}

//==============================================================================
bool PresetModel::relinkPresetsToIR (const juce::File& irFile)
{
    uint8_t identity[PresetRecord::identityBytes];

    if (! readIdentity (irFile, identity))
        return false;

    const auto irName = irFile.getFileNameWithoutExtension();

    PresetRecord before[numSlots];

    {
        const juce::ScopedLock sl (recordLock);
        std::memcpy (before, records, sizeof (records));

        for (auto& record : records)
            if (record.hasIdentity (identity))
                record.setIRName (irName);
    }

    // Records are checked against every IR file on the volume: the IR list may be narrowed by a
    // search, and checking against it would unlink presets for good. When the folder cannot be
    // read at all nothing is known, and nothing is unlinked.
    if (DiskModel::getIRFolder().isDirectory())
    {
        const IRsOnVolume onVolume;
        const juce::ScopedLock sl (recordLock);

        for (auto& record : records)
            if (! onVolume.holdsIROf (record))
                record.markIRMissing();
    }

    // Before a bank was read the records are not the pedal's: there is nothing of the pedal's
    // to relink, and its bank is relinked by IR id when it is read. Writing an unchanged bank
    // would only flip the selector. What callers need to know is whether the pedal's bank now
    // matches the records.
    if (! bankLoaded)
        return true;

    {
        const juce::ScopedLock sl (recordLock);

        if (std::memcmp (before, records, sizeof (records)) == 0)
            return true;
    }

    return savePresets();
}

bool PresetModel::markPresetsIRMissing (const juce::File& irFile)
{
    uint8_t identity[PresetRecord::identityBytes];

    if (irFile.getFullPathName().isEmpty() || ! irFile.existsAsFile() || ! readIdentity (irFile, identity))
        return false;

    {
        const juce::ScopedLock sl (recordLock);

        for (auto& record : records)
            if (record.hasIdentity (identity))
                record.markIRMissing();
    }

    return savePresets();
}

bool PresetModel::readIRIdentity (const juce::File& irFile, IRIdentity& identity)
{
    return irFile.getFullPathName().isNotEmpty() && readIdentity (irFile, identity.data());
}

bool PresetModel::markPresetsIRMissing (const std::vector<IRIdentity>& identities)
{
    if (identities.empty())
        return true;

    {
        const juce::ScopedLock sl (recordLock);

        for (auto& record : records)
            for (const auto& identity : identities)
                if (record.hasIdentity (identity.data()))
                {
                    record.markIRMissing();
                    break;
                }
    }

    return savePresets();
}

//==============================================================================
bool PresetModel::exportPresetFile (int slot, juce::File& destination)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return false;

    const auto record = copyRecord (slot);
    return exportPresetFile (record, destination, DiskModel::buildIRIdIndex());
}

bool PresetModel::exportPresetFile (const PresetRecord& record, juce::File& destination, const IRIdIndex& irFiles)
{
    // The IR is looked for among every IR file on the volume: the IR list may be narrowed by a
    // search, and a ".preset" written without its IR loses it for good.
    auto irFile = irFiles.findById (record.getIRId());

    if (irFile == juce::File())
    {
        irFile = irFiles.findByName (record.getIRNameText());

        if (! irFile.existsAsFile())
            irFile = juce::File();
    }

    const auto irPath = irFile.getFullPathName();

    auto output = destination;

    for (int n = 1; output.exists(); ++n)
        output = destination.getParentDirectory().getChildFile (destination.getFileNameWithoutExtension()
                                                                 + " (" + juce::String (n) + ").preset");

    destination = output;

    juce::MemoryOutputStream data;
    data.write (presetFileMagic, 4);
    data.writeInt (0x00010000);
    data.writeInt ((int) presetFileFormat);
    data.writeInt64 (0);
    data.write (&record, sizeof (record));

    // An IR that was found has to travel with the preset: a file without it would lose the IR
    // for good, so when it cannot be read (the volume withdrawn meanwhile) nothing is written.
    if (irPath.isNotEmpty())
    {
        juce::MemoryBlock ir;

        if (! juce::File (irPath).loadFileAsData (ir))
            return false;

        data.write (ir.getData(), ir.getSize());
    }

    // A failed write leaves nothing under the free name; a file that took the name meanwhile
    // is not touched.
    return DeviceFiles::writeWholeOnComputer (output, data.getData(), data.getDataSize());
}

juce::String PresetModel::makeSafeIRName (const juce::String& name)
{
    auto safe = name.removeCharacters ("\\/:*?\"<>|");

    while (safe.contains (".."))
        safe = safe.replace ("..", "");

    safe = safe.trimCharactersAtStart (".").trim();
    return safe.isNotEmpty() ? safe : juce::String ("Imported IR");
}

PresetImportResult PresetModel::importPresetFile (int slot, const juce::File& source)
{
    auto irFiles = DiskModel::buildIRIdIndex();
    return importPresetFile (slot, source, irFiles);
}

namespace
{
    // A free name for an IR in the pedal's IR folder: the name, else the name with a number
    // (cut so the number fits the preset's IR name field). irName becomes the name taken.
    juce::File freeIRTarget (const juce::File& irFolder, juce::String& irName)
    {
        auto target = irFolder.getChildFile (irName + ".hrir");

        for (int n = 1; target.exists(); ++n)
        {
            const auto digits = juce::String (n).length();

            if (irName.length() + digits > PresetRecord::nameBytes)
                irName = irName.substring (0, PresetRecord::nameBytes - digits);

            irName << n;
            target = irFolder.getChildFile (irName + ".hrir");
        }

        return target;
    }

    // The IR carried by a ".preset" file, installed on the pedal under a free name and listed;
    // the record then names it. Its data is installed only when it is the whole IR file its
    // own header announces: a damaged IR on the pedal is worse than a refused import.
    PresetImportResult installCarriedIR (juce::FileInputStream& in, const juce::File& source, PresetRecord& record,
                                         int32_t irId, IRIdIndex& irFiles, DeviceFiles::FolderSync folderSync)
    {
        constexpr auto irStart = PresetModel::presetFileHeaderBytes + PresetRecord::numBytes;
        const auto irDataBytes = source.getSize() - irStart;
        uint8_t irHeader[hrirHeaderBytes] = {};

        if (irDataBytes < hrirHeaderBytes
             || ! in.setPosition (irStart)
             || in.read (irHeader, sizeof (irHeader)) != (int) sizeof (irHeader))
            return PresetImportResult::notCompatible;

        const auto irFileHeader = HrirHeader::fromStoredBytes (irHeader);

        if (! irFileHeader.isDecodable() || irFileHeader.getAnnouncedFileSize() != irDataBytes)
            return PresetImportResult::notCompatible;

        const juce::File root (getDeviceRootPath());

        if (! root.isDirectory())
            return PresetImportResult::writeFailed;

        const auto irFolder = root.getChildFile ("IRFiles");

        auto irName = PresetModel::makeSafeIRName (record.getIRNameText());
        const auto target = freeIRTarget (irFolder, irName);

        if (target.getParentDirectory() != irFolder)
            return PresetImportResult::notCompatible;

        juce::MemoryBlock irData ((size_t) irDataBytes, false);

        if (! in.setPosition (irStart)
             || in.read (irData.getData(), (int) irDataBytes) != (int) irDataBytes)
            return PresetImportResult::notCompatible;

        // The pedal has its "IRFiles": where it is missing this is not the pedal, and nothing is made there.
        if (! irFolder.isDirectory())
            return PresetImportResult::writeFailed;

        if (! DeviceFiles::replaceWhole (target, irData.getData(), irData.getSize(), folderSync))
            return PresetImportResult::writeFailed;

        record.setIRName (irName);

        IRInfo entry;
        DiskModel::makeEntryFromHeader (target, entry);
        entry.path = target.getFullPathName();
        entry.name = irName;
        entry.id = irId;
        DiskModel::getInstance()->appendIR (entry);
        irFiles.add (irId, target);

        return PresetImportResult::imported;
    }
}

PresetImportResult PresetModel::importPresetFile (int slot, const juce::File& source, IRIdIndex& irFiles)
{
    return importPresetFile (slot, source, irFiles, true);
}

PresetImportResult PresetModel::importPresetFileUnsaved (int slot, const juce::File& source, IRIdIndex& irFiles)
{
    return importPresetFile (slot, source, irFiles, false);
}

bool PresetModel::saveImportedPresets()
{
    const auto irFolder = DiskModel::getIRFolder();

    if (irFolder.isDirectory())
        DeviceFiles::syncFolder (irFolder);

    return savePresets();
}

PresetImportResult PresetModel::importPresetFile (int slot, const juce::File& source, IRIdIndex& irFiles, bool save)
{
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return PresetImportResult::notCompatible;

    juce::FileInputStream in (source);
    uint8_t header[presetFileHeaderBytes] = {};

    if (! in.openedOk() || in.read (header, sizeof (header)) != (int) sizeof (header)
         || std::memcmp (header, presetFileMagic, 4) != 0
         || juce::ByteOrder::littleEndianInt (header + 8) != presetFileFormat)
        return PresetImportResult::notCompatible;

    // A record cut short is not a preset: read into zeros it would overwrite the slot with them.
    PresetRecord record;

    if (in.read (&record, sizeof (record)) != (int) sizeof (record))
        return PresetImportResult::notCompatible;

    // Once the pedal has gone its records are zeroed and its bank cannot be saved; its mount
    // folder may stay behind on the computer's own disk. Nothing is written then, not even the IR.
    if (! bankLoaded)
        return PresetImportResult::writeFailed;

    uint8_t idWord[4] = {};
    in.read (idWord, 4);
    const auto irId = (int32_t) juce::ByteOrder::littleEndianInt (idWord);

    // Looked for among every IR file on the volume, not in the IR list, which a search may have
    // narrowed: the pedal would otherwise get a second copy of an IR it holds.
    if (const auto existing = irFiles.findById (irId); existing != juce::File())
    {
        record.setIRName (existing.getFileNameWithoutExtension());
    }
    else if (irId != 0)
    {
        // The IR has to come from the file.
        if (const auto installed = installCarriedIR (in, source, record, irId, irFiles,
                                                     save ? DeviceFiles::FolderSync::now : DeviceFiles::FolderSync::byCaller);
            installed != PresetImportResult::imported)
            return installed;
    }

    const auto previous = copyRecord (slot);
    storeRecord (slot, record);

    if (! save || savePresets())
        return PresetImportResult::imported;

    storeRecord (slot, previous);
    return PresetImportResult::writeFailed;
}
