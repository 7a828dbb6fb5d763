// Backup and restore of a full pedal volume (1024 IRs of 512 KiB and the SYS files) against a
// bare copy of the same files with one sync each, in the same run. Run in a Release build;
// figures in bench/README.md.

#include <benchmark/benchmark.h>

#include "maintenance/DeviceBackup.h"
#include "platform/FreeSpace.h"
#include "stores/DeviceFiles.h"
#include "support/PedalVolume.h"
#include "support/TemporaryFolder.h"

namespace
{
    // A full volume holds 1024 IRs of 512 KiB each, 512 MiB of IR data in all, plus the SYS files.
    constexpr int irCount = 1024;
    constexpr size_t irBytes = 512 * 1024;

    // One full volume and a place for the copies, made once for every benchmark here.
    struct FullVolume
    {
        // The fixed seed gives the same bytes on every run. The buffer is refilled for each IR, so
        // no two files share their contents.
        FullVolume()
        {
            volume.makeCurrent();
            juce::Random random (5);
            juce::MemoryBlock bytes (irBytes);

            for (int i = 0; i < irCount; ++i)
            {
                random.fillBitsRandomly (bytes.getData(), bytes.getSize());
                // The number is padded to four digits, so i = 0 gives "IR 0001.hrir" and i = 1023
                // gives "IR 1024.hrir".
                volume.getIRFolder().getChildFile ("IR " + juce::String (i + 1).paddedLeft ('0', 4) + ".hrir")
                      .replaceWithData (bytes.getData(), bytes.getSize());
            }

            // These are four SYS files of 40000 random bytes each.
            for (const auto* name : { "PresetA.bin", "IndexA.bin", "option.bin", "FavIR.bin" })
            {
                juce::MemoryBlock sys (40000);
                random.fillBitsRandomly (sys.getData(), sys.getSize());
                volume.getSysFile (name).replaceWithData (sys.getData(), sys.getSize());
            }
        }

        static FullVolume& get()
        {
            // This is a function-local static, built on the first call and then shared by all
            // three benchmarks. The 512 MiB volume is written only once per run.
            static FullVolume instance;
            return instance;
        }

        juce::Array<juce::File> allFiles() const
        {
            // The listing is not recursive: only "*.hrir" files in the IR folder, then every file
            // in SYS.
            auto files = volume.getIRFolder().findChildFiles (juce::File::findFiles, false, "*.hrir");
            files.addArray (volume.getRoot().getChildFile ("SYS").findChildFiles (juce::File::findFiles, false, "*"));
            return files;
        }

        PedalVolume volume;
        TemporaryFolder library;
    };

    void BM_BareCopyWithOneSyncEach (benchmark::State& state)
    {
        auto& v = FullVolume::get();
        const auto files = v.allFiles();
        const auto target = v.library.getFile().getChildFile ("bare");

        for (auto _ : state)
        {
            // Each iteration copies into an empty folder, so leftover copies from the previous
            // iteration play no part.
            target.deleteRecursively();
            target.createDirectory();

            for (const auto& f : files)
                DeviceFiles::copy (f, target.getChildFile (f.getFileName()));
        }

        // The copies are removed so they do not stay on disk while the later benchmarks run.
        target.deleteRecursively();
    }

    void BM_Backup (benchmark::State& state)
    {
        auto& v = FullVolume::get();
        const auto folder = v.library.getFile().getChildFile ("Backup");
        const auto date = v.library.getFile().getChildFile ("backup_time.text");

        for (auto _ : state)
            if (DeviceBackup::saveBackup (folder, date, "2025/01/01") != DeviceBackup::Saved::yes)
                state.SkipWithError ("backup failed");
    }

    void BM_RestoreWithStaging (benchmark::State& state)
    {
        auto& v = FullVolume::get();
        const auto folder = v.library.getFile().getChildFile ("Backup");

        // Restore needs an existing backup. One is made here, outside the timed loop, when
        // BM_Backup has not left one.
        if (! folder.isDirectory())
            DeviceBackup::saveBackup (folder, v.library.getFile().getChildFile ("backup_time.text"), "2025/01/01");

        // Free space is pinned to the largest int64 value for the timed loop and set back to -1
        // after it.
        FreeSpace::setForTesting (std::numeric_limits<juce::int64>::max());

        for (auto _ : state)
            if (! DeviceBackup::restoreDeviceFiles (folder, DeviceBackup::Source::backup, v.library.getFile().getChildFile ("restore_swap.json")))
                state.SkipWithError ("restore failed");

        FreeSpace::setForTesting (-1);
    }
}

// Each benchmark runs two iterations, timed by wall clock and reported in milliseconds.
BENCHMARK (BM_BareCopyWithOneSyncEach)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);
BENCHMARK (BM_Backup)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);
BENCHMARK (BM_RestoreWithStaging)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (2);
