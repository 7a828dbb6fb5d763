// Loading a pedal volume that may hold anything: the selector, bank, order and favourites files
// and the IR files' headers, read as the load of the pedal's data reads them; then a save,
// which must leave a bank that loads back, and a favourite, which must read back.
//
// Input: one flag byte (bit 0: no "SYS" folder, bit 1: no "IRFiles" folder), then entries of
// a kind byte, a 16-bit little-endian length and that many bytes:
//   kind % 8 = 0 "option.bin", 1 "PresetA.bin", 2 "PresetB.bin", 3 "IndexA.bin",
//              4 "IndexB.bin", 5 "FavIR.bin": the file's bytes;
//              6 an IR file: a name length byte, the name's bytes (each picks a piece of the
//                name from a fixed set), then the file's bytes;
//              7 a folder in place of a "SYS" file: its first byte picks which.
// libFuzzer: -max_len=65536
#include "fuzz/FuzzSupport.h"
#include "fuzz/VolumeInput.h"
#include "support/StoresReset.h"

#include "irs/LoadDisk.h"
#include "stores/DiskModel.h"
#include "stores/PresetModel.h"
#include "support/PedalVolume.h"

namespace
{
    struct IRPage : public LoadDiskClient
    {
        void updateIRListContent() override {}
    };

    PedalVolume& getVolume()
    {
        static PedalVolume volume;
        return volume;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& volume = getVolume();
    volume.makeCurrent();
    volume.clear();
    resetStoresForTesting();

    fuzz::buildVolume (volume.getRoot(), data, size);

    // As the load of the pedal's data runs once the volume has appeared; the volume is all
    // there, so no retry waits.
    IRPage page;
    page.loadRetryCount = LoadDisk::maxRetries;
    const std::atomic<bool> retryAllowed { false };
    const auto loaded = LoadDisk::loadPedalData (page, retryAllowed, [] { return false; });
    fuzz::check (loaded == volume.getRoot().isDirectory(), "a volume that is there loads");

    auto* disk = DiskModel::getInstance();
    disk->volumePresent = true;
    LoadDisk::finishLoad (page, loaded);

    auto& presets = *PresetModel::getInstance();
    presets.loadPresetFiles();

    fuzz::check (disk->favouriteCount == disk->favourites.size()
                   && disk->favourites.size() <= DiskModel::maxFavourites, "the favourites fit the list");

    for (const auto& order : presets.presetOrder)
        fuzz::check (juce::isPositiveAndBelow (order, PresetModel::numSlots), "the order names slots");

    for (int mode = 0; mode <= 6; ++mode)
        disk->sortIRList (mode);

    fuzz::checkBankSurvivesSave();

    // A favourite marked now must be what the favourites file holds.
    if (! disk->irList.isEmpty())
    {
        const auto favourites = disk->favourites.size();
        const auto changed = disk->setFavourite (true, 0);
        disk->loadIRList (DiskModel::listIRFiles());
        fuzz::check (! changed || disk->favourites.size() == favourites + 1, "a new favourite reads back");
    }

    return 0;
}
