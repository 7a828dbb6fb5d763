// A ".preset" file that may hold anything, imported into a slot of a pedal volume that holds
// a bank and two IRs. Whatever the file holds: nothing is written outside the volume's
// "IRFiles" and "SYS" folders, an IR it brings is installed only whole, a refused import changes
// nothing, and the bank still loads back after a save.
//
// Input: the file's bytes.
// libFuzzer: -max_len=530000
#include "fuzz/FuzzSupport.h"
#include "fuzz/LoadedVolume.h"

#include "codec/HrirHeader.h"
#include "stores/DiskModel.h"
#include "stores/PresetModel.h"
#include "support/PedalVolume.h"

#include <cstring>

namespace
{
    constexpr int importSlot = 7;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& fixture = fuzz::LoadedVolume::get();
    fixture.restore();

    const auto source = fuzz::getScratchFolder().getChildFile ("Input.preset");
    fuzz::writeInput (source, data, size);

    auto& presets = *PresetModel::getInstance();
    const auto before = presets.records[importSlot];
    const auto result = presets.importPresetFile (importSlot, source);

    const auto after = fuzz::fingerprintTree (fixture.volume.getRoot());
    const auto parent = fixture.volume.getRoot().getParentDirectory();
    fuzz::check (parent.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles) == 1,
                 "nothing is written beside the volume");

    if (result != PresetImportResult::imported)
    {
        fuzz::check (std::memcmp (&before, &presets.records[importSlot], sizeof (before)) == 0, "a refused import leaves the slot");
        fuzz::check (after == fixture.fingerprint, "a refused import leaves the volume");
    }
    else
    {
        // The record as the file holds it (missing bytes read as 0); the import sets its IR name.
        PresetRecord fileRecord;
        std::memset (&fileRecord, 0, sizeof (fileRecord));

        if (size > (size_t) PresetModel::presetFileHeaderBytes)
            std::memcpy (&fileRecord, data + PresetModel::presetFileHeaderBytes,
                         juce::jmin (sizeof (fileRecord), size - (size_t) PresetModel::presetFileHeaderBytes));

        auto imported = presets.records[importSlot];
        std::memcpy (imported.irName, fileRecord.irName, sizeof (imported.irName));
        fuzz::check (std::memcmp (&imported, &fileRecord, sizeof (fileRecord)) == 0, "the imported record is the file's");

        // Every change is in the two folders; a new file is an IR, whole as its header says.
        for (const auto& [path, bytes] : after)
        {
            const auto known = fixture.fingerprint.find (path);

            if (known != fixture.fingerprint.end() && known->second == bytes)
                continue;

            fuzz::check (path.startsWith ("SYS/") || path.startsWith ("IRFiles/"), "changes stay in the pedal's folders");

            if (path.startsWith ("IRFiles/"))
            {
                fuzz::check (known == fixture.fingerprint.end() && path.endsWith (".hrir")
                               && path.substring (8).containsAnyOf ("/\\") == false,
                             "an IR is added directly in IRFiles, never over another");
                const auto added = fixture.volume.getRoot().getChildFile (path);
                HrirHeader header;
                fuzz::check (readHrirHeader (added, header), "an added IR has its header");
                fuzz::check (header.isDecodable() && header.getAnnouncedFileSize() == added.getSize(),
                             "an added IR is whole");
            }
        }
    }

    fuzz::checkBankSurvivesSave();
    return 0;
}
