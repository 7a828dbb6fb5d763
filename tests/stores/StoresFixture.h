#pragma once

#include <gtest/gtest.h>

#include "core/ConstVar.h"
#include "irs/LoadDisk.h"
#include "stores/DeviceFiles.h"
#include "stores/DiskModel.h"
#include "stores/PresetModel.h"
#include "support/PedalVolume.h"
#include "support/StoresReset.h"

/** A pedal volume named as the device volume, with both stores as they are at creation. */
class StoresTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        volume = std::make_unique<PedalVolume>();
        volume->makeCurrent();
        resetStores();
    }

    void TearDown() override
    {
        DeviceFiles::setWriteLimitForTesting (-1);
        DeviceFiles::setDeleteLimitForTesting (-1);
        resetStores();
        volume.reset();
    }

    static void resetStores()   { resetStoresForTesting(); }

    /** Builds the IR list from every IR file on the volume, sorted by path. */
    static void listVolumeIRs()
    {
        auto files = DiskModel::listIRFiles();
        files.sort();
        DiskModel::getInstance()->loadIRList (files);
    }

    /** Loads the volume as the program does once it has appeared: the load's worker (volume
        size, preview folder emptied, IR list with favourites), then the preset and order
        files. Returns whether the worker found the device root; the sizes it measured are in
        loadedFreeBytes and loadedTotalBytes. */
    bool loadAsTheProgramDoes()
    {
        struct LoadOnly : public LoadDiskClient
        {
            void updateIRListContent() override {}
        } client;

        const std::atomic<bool> retryAllowed { true };
        const auto found = LoadDisk::loadPedalData (client, retryAllowed, [] { return false; });
        loadedFreeBytes = client.volumeFreeBytes.load();
        loadedTotalBytes = client.volumeTotalBytes.load();

        if (found)
            presets().loadPresetFiles();

        return found;
    }

    juce::int64 loadedFreeBytes = 0, loadedTotalBytes = 0;

    static PresetModel& presets()   { return *PresetModel::getInstance(); }
    static DiskModel& disk()        { return *DiskModel::getInstance(); }

    juce::MemoryBlock fileBytes (const juce::String& sysName) const
    {
        juce::MemoryBlock data;
        volume->getSysFile (sysName).loadFileAsData (data);
        return data;
    }

    std::unique_ptr<PedalVolume> volume;
};
