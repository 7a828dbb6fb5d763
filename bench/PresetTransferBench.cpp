// Preset batch export and import of 200 presets, each with its own IR, against the bare file
// work they cannot avoid, measured in the same run. Run in a Release build; figures in
// bench/README.md.

#include <benchmark/benchmark.h>

#include "platform/UserFolders.h"
#include "presets/PresetTransfer.h"
#include "stores/DeviceFiles.h"
#include "stores/DiskModel.h"
#include "stores/PresetModel.h"
#include "support/FileSyncRecorder.h"
#include "support/PedalVolume.h"
#include "support/StoresReset.h"

#include "BenchClock.h"

namespace
{
    using benchclock::Clock;
    using benchclock::secondsSince;

    juce::Array<int> allRows()
    {
        juce::Array<int> rows;
        for (int r = 0; r < 200; ++r)
            rows.add (r);
        return rows;
    }

    // Volume A: 1024 short IRs; slot i uses IR i. Its 200 presets exported once into `exported`.
    struct TransferSetting
    {
        TransferSetting()
        {
            platform::setUserFoldersRootForTesting (folder.getFile());
            source.makeCurrent();
            resetStoresForTesting();

            PresetRecord records[200];

            for (int i = 0; i < 1024; ++i)
            {
                const auto ir = source.addIR ("IR " + juce::String (i), 1 + i % 2, 0.02, i + 1);

                if (i < 200)
                {
                    records[i] = PedalVolume::makeRecord ("Preset " + juce::String (i), ir);
                    irFiles.add (ir);
                }
            }

            source.writeBank (records, false);
            useSource();

            auto job = PresetTransfer::makeExportJob (allRows(), exported.getFile());
            PresetTransfer::exportPresets (job);
            exportedFiles = job.written;
        }

        ~TransferSetting()   { platform::setUserFoldersRootForTesting ({}); }

        void useSource()
        {
            source.makeCurrent();
            resetStoresForTesting();
            auto files = DiskModel::listIRFiles();
            files.sort();
            DiskModel::getInstance()->loadIRList (files);
            PresetModel::getInstance()->loadPresetFiles();
        }

        TemporaryFolder folder, exported;
        PedalVolume source { "SOURCE" };
        juce::Array<juce::File> irFiles, exportedFiles;
    };
}

//==============================================================================
static void BM_ExportTwoHundredPresets (benchmark::State& state)
{
    TransferSetting setting;
    double whole = 0, bare = 0;
    juce::MemoryBlock record (212, true);

    for (auto _ : state)
    {
        TemporaryFolder out, copies;

        auto start = Clock::now();
        auto job = PresetTransfer::makeExportJob (allRows(), out.getFile());
        PresetTransfer::exportPresets (job);
        whole += secondsSince (start);

        if (job.written.size() != 200)
            state.SkipWithError ("export failed");

        start = Clock::now();
        for (int i = 0; i < 200; ++i)
        {
            setting.irFiles[i].copyFileTo (copies.getFile().getChildFile ("IR " + juce::String (i) + ".hrir"));
            copies.getFile().getChildFile ("Preset " + juce::String (i) + ".preset").replaceWithData (record.getData(), record.getSize());
        }
        bare += secondsSince (start);
    }

    const auto n = (double) state.iterations();
    state.counters["whole_ms"] = 1000 * whole / n;
    state.counters["bare_ms"] = 1000 * bare / n;
    state.counters["ratio"] = whole / bare;
}

BENCHMARK (BM_ExportTwoHundredPresets)->Unit (benchmark::kMillisecond)->Iterations (3);

// Makes a pedal without IRs, whose presets are all "Other", the current one.
static void useEmptyPedal (PedalVolume& pedal)
{
    pedal.makeCurrent();
    resetStoresForTesting();

    PresetRecord others[200];
    for (auto& r : others)
        r = PedalVolume::makeRecord ("Other");

    pedal.writeBank (others, false);
    PresetModel::getInstance()->loadPresetFiles();
    DiskModel::emptyIRPreviewCache();
}

//==============================================================================
static void BM_ImportTwoHundredPresets (benchmark::State& state)
{
    TransferSetting setting;
    double whole = 0, unavoidable = 0;
    int wholeSyncs = 0, unavoidableSyncs = 0;

    for (auto _ : state)
    {
        // A second pedal without the IRs, for the import.
        PedalVolume target ("TARGET");
        useEmptyPedal (target);

        PresetTransfer::ImportJob job;
        job.rows = allRows();
        job.files = setting.exportedFiles;

        auto start = Clock::now();
        {
            const FileSyncRecorder syncs;
            PresetTransfer::importPresets (job);
            wholeSyncs += syncs.getSyncs();
        }
        whole += secondsSince (start);

        if (job.imported != 200)
            state.SkipWithError ("import failed");

        // What it cannot avoid, on a third pedal, with the syncs it needs: each IR written
        // whole and synced, the IR folder synced once, the bank saved once. Every call is
        // checked, so a baseline that skipped its work would not pass for a fast one.
        PedalVolume bare ("BARE");
        useEmptyPedal (bare);

        start = Clock::now();
        const FileSyncRecorder bareSyncs;
        bool bareOk = bare.getIRFolder().createDirectory().wasOk();

        for (int i = 0; i < 200 && bareOk; ++i)
        {
            const auto installed = bare.getIRFolder().getChildFile ("IR " + juce::String (i) + ".hrir");
            juce::MemoryBlock data;
            bareOk = setting.irFiles[i].loadFileAsData (data)
                      && DeviceFiles::writeWhole (installed, data.getData(), data.getSize());
        }

        DeviceFiles::syncFolder (bare.getIRFolder());
        bareOk = bareOk && PresetModel::getInstance()->savePresets();
        unavoidable += secondsSince (start);
        unavoidableSyncs += bareSyncs.getSyncs();

        if (! bareOk)
            state.SkipWithError ("the baseline failed");
    }

    const auto n = (double) state.iterations();
    state.counters["whole_ms"] = 1000 * whole / n;
    state.counters["unavoidable_ms"] = 1000 * unavoidable / n;
    state.counters["ratio"] = whole / unavoidable;
    state.counters["whole_syncs"] = wholeSyncs / n;
    state.counters["unavoidable_syncs"] = unavoidableSyncs / n;
}

BENCHMARK (BM_ImportTwoHundredPresets)->Unit (benchmark::kMillisecond)->Iterations (3);
