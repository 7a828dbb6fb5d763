// IR file actions: deleting many IRs, exporting a full pedal, and planning the import of many
// ready IR files, each against the plain file work it cannot avoid, measured side by side in
// the same repetition. Run in a Release build; figures in bench/README.md.

#include <benchmark/benchmark.h>

#include "irs/DeleteIRDisk.h"
#include "irs/ExportDisk.h"
#include "irs/IRImportPlan.h"
#include "platform/UserFolders.h"
#include "stores/DiskModel.h"
#include "stores/PresetModel.h"
#include "support/PedalVolume.h"

#include "BenchClock.h"

namespace
{
    using benchclock::Clock;
    using benchclock::secondsSince;

    // The shared setting for each benchmark. It points a temporary user-folder root at a current
    // pedal volume, reloads the preset model, and holds one small encoded IR image that every
    // written file copies. The destructor clears the IR list and resets the root.
    struct ActionsSetting
    {
        ActionsSetting()
        {
            platform::setUserFoldersRootForTesting (folder.getFile());
            volume.makeCurrent();
            // The model is reset and then reloaded, so each benchmark starts from the preset files
            // under the temporary root rather than from state left by an earlier benchmark.
            PresetModel::getInstance()->resetForTesting();
            PresetModel::getInstance()->loadPresetFiles();
            image = PedalVolume::makeIRImage (1, 0.5, 9);
        }

        ~ActionsSetting()
        {
            // Clears the IR list that the actions filled, then returns the user-folder root to its
            // default by passing an empty File.
            DiskModel::getInstance()->irList.clear();
            platform::setUserFoldersRootForTesting ({});
        }

        // An IR file of the small encoded image with its own id.
        juce::File writeIR (const juce::File& file, int index) const
        {
            juce::MemoryBlock data (image);
            // Mixes the index into the image's first 32-bit word. The multiplier is odd, so (index
            // + 1) times it differs for every index below 2^32. The +1 keeps index 0 from leaving
            // the word unchanged, so each file gets its own id.
            static_cast<juce::uint32*> (data.getData())[0] ^= (juce::uint32) (index + 1) * 2654435761u;
            file.replaceWithData (data.getData(), data.getSize());
            return file;
        }

        // Writes count files named "IR 0.hrir" through "IR <count-1>.hrir" into the volume's IR
        // folder, overwriting any of the same name. It returns them in index order, and the
        // benchmarks pick files by that position.
        juce::Array<juce::File> fillVolume (int count) const
        {
            juce::Array<juce::File> files;

            for (int i = 0; i < count; ++i)
                files.add (writeIR (volume.getIRFolder().getChildFile ("IR " + juce::String (i) + ".hrir"), i));

            return files;
        }

        TemporaryFolder folder;
        PedalVolume volume;
        juce::MemoryBlock image;
    };

    // Turns the totals into per-iteration milliseconds and their ratio. The ratio of the totals
    // equals the ratio of the means: whole 0.6 s and baseline 0.2 s over 3 iterations give 200 ms,
    // 66.7 ms and 3.
    void reportRatio (benchmark::State& state, double whole, double baseline)
    {
        const auto n = (double) state.iterations();
        state.counters["whole_ms"] = 1000 * whole / n;
        state.counters["baseline_ms"] = 1000 * baseline / n;
        state.counters["ratio"] = whole / baseline;
    }
}

//==============================================================================
static void BM_Delete500Of1024IRs (benchmark::State& state)
{
    ActionsSetting setting;
    double whole = 0, baseline = 0;

    for (auto _ : state)
    {
        // Refilling each iteration recreates the 500 files that the previous iteration deleted, so
        // each run deletes the same set from a full volume of 1024.
        auto files = setting.fillVolume (1024);
        auto* presets = PresetModel::getInstance();

        // Slots 0 to 49 point at files 0, 10, ... 490, which are all even, so every preset record
        // refers to an IR that the job below deletes.
        for (int slot = 0; slot < 50; ++slot)
            presets->records[slot] = PedalVolume::makeRecord ("P" + juce::String (slot), files[slot * 10]);

        IRDeleteJob job;
        job.showProgress = true;

        // Queues the even-indexed files 0, 2, ... 998, which is 500 of the 1024.
        for (int i = 0; i < 500; ++i)
            job.entries.add ({ files[i * 2].getFullPathName(), files[i * 2].getFileNameWithoutExtension(), 0, 1.0f, 1 });

        auto start = Clock::now();
        DeleteIRDisk::deleteFiles (job, [] (double) {});
        whole += secondsSince (start);

        // Counts as success only if the job succeeded and reported every one of the 500 paths as
        // removed.
        if (! job.succeeded || job.removedPaths.size() != 500)
            state.SkipWithError ("delete failed");

        // The same files deleted plainly, and one bank save.
        files = setting.fillVolume (1024);
        // The refill above stays outside both timings. The baseline is the same 500 plain
        // deletions plus one preset save.
        start = Clock::now();

        for (int i = 0; i < 500; ++i)
            files[i * 2].deleteFile();

        presets->savePresets();
        baseline += secondsSince (start);
    }

    reportRatio (state, whole, baseline);
}
BENCHMARK (BM_Delete500Of1024IRs)->Unit (benchmark::kMillisecond)->Iterations (5)->Repetitions (5);

//==============================================================================
static void BM_Export1024IRs (benchmark::State& state)
{
    ActionsSetting setting;
    // The files and their paths are made once. Each iteration exports into fresh temporary
    // folders, so no destination exists beforehand.
    const auto files = setting.fillVolume (1024);
    juce::StringArray sources;

    for (const auto& file : files)
        sources.add (file.getFullPathName());

    double whole = 0, baseline = 0;

    for (auto _ : state)
    {
        // Both folders are destroyed at the end of each iteration, taking their copies with them.
        TemporaryFolder exported, copied;

        // The whole timing covers naming the destinations as well as the export itself.
        auto start = Clock::now();
        IRExportJob job;
        job.sourcePaths = sources;
        job.destinationPaths = ExportDisk::nameDestinations (sources, exported.getFile());
        ExportDisk::exportFiles (job, [] (double) {});
        whole += secondsSince (start);

        if (! job.succeeded)
            state.SkipWithError ("export failed");

        start = Clock::now();

        // Baseline: the same files copied under their own names, with no naming step.
        for (const auto& file : files)
            file.copyFileTo (copied.getFile().getChildFile (file.getFileName()));

        baseline += secondsSince (start);
    }

    reportRatio (state, whole, baseline);
}
BENCHMARK (BM_Export1024IRs)->Unit (benchmark::kMillisecond)->Iterations (3)->Repetitions (5);

//==============================================================================
static void BM_Plan512ReadyIRsOnAVolumeOf512 (benchmark::State& state)
{
    ActionsSetting setting;
    // Volume files use indices 0 to 511 and chosen ones 512 to 1023, so all 1024 first words
    // differ. The involved array then holds both sets for the baseline.
    auto involved = setting.fillVolume (512);
    TemporaryFolder chosenFolder;
    juce::Array<juce::File> chosen;

    for (int i = 0; i < 512; ++i)
        chosen.add (setting.writeIR (chosenFolder.getFile().getChildFile ("New " + juce::String (i) + ".hrir"), 512 + i));

    involved.addArray (chosen);

    double whole = 0, baseline = 0;

    for (auto _ : state)
    {
        auto start = Clock::now();
        IRImportPlanResult result;
        // The question callback answers every call at once with (false, false). The result is
        // checked only after planNewIRs returns, so the run counts as planned only if the
        // completion callback has run by then.
        IRImportPlanner::planNewIRs (chosen, [] (const juce::File&, bool, std::function<void (bool, bool)> answer) { answer (false, false); },
                                     [&result] (IRImportPlanResult r) { result = std::move (r); });
        whole += secondsSince (start);

        // A ready plan must take all 512 chosen files as sources.
        if (result.outcome != IRImportPlanResult::Outcome::ready || result.plan.sources.size() != 512)
            state.SkipWithError ("no plan");

        // Reading the id of every file involved once.
        start = Clock::now();
        juce::uint32 sum = 0;

        for (const auto& file : involved)
        {
            juce::FileInputStream in (file);
            // Reads the first word, which writeIR made unique. Summing the words keeps the reads
            // from being optimized away.
            sum += (juce::uint32) in.readInt();
        }

        baseline += secondsSince (start);
        benchmark::DoNotOptimize (sum);
    }

    reportRatio (state, whole, baseline);
}
BENCHMARK (BM_Plan512ReadyIRsOnAVolumeOf512)->Unit (benchmark::kMillisecond)->Iterations (3)->Repetitions (5);

