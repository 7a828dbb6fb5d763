// The main component from the pedal's volume appearing to the working screen shown (the volume
// tick, the load's progress window and worker, the IR list and the preset files read, the main
// page shown and painted), with 200 presets and 1024 IRs on the volume, against building the
// IR list and reading the bank alone in the same run. Needs a display (run under xvfb-run);
// Release build; figures in bench/README.md.

#include <benchmark/benchmark.h>

#include "app/MainComponent.h"
#include "core/AppConstants.h"
#include "core/AppProperties.h"
#include "irs/LoadDisk.h"
#include "platform/UserFolders.h"
#include "stores/DiskModel.h"
#include "stores/PresetModel.h"
#include "support/LinkTestRig.h"
#include "support/MessagePump.h"
#include "support/PedalVolume.h"
#include "support/StoresReset.h"
#include "support/TemporaryFolder.h"

#include "BenchClock.h"

namespace
{
    using benchclock::Clock;
    using benchclock::secondsSince;

    struct Program
    {
        Program()
        {
            platform::setUserFoldersRootForTesting (home.getFile());
            resetStoresForTesting();

            // The warning after a load would wait for its "OK".
            createAppProperties()->getUserSettings()->setValue (SETTINGS_KEY_DISK_TIPS, 1);

            // The list reads headers and first words only: each file keeps its first 4 KiB.
            const auto image = PedalVolume::makeIRImage (2, 0.5, 9);
            juce::Array<juce::File> irs;

            for (int i = 0; i < 1024; ++i)
            {
                juce::MemoryBlock data (image.getData(), 4096);
                static_cast<juce::uint32*> (data.getData())[0] ^= (juce::uint32) i;
                irs.add (volume.getIRFolder().getChildFile ("IR " + juce::String (i).paddedLeft ('0', 4) + ".hrir"));
                irs.getLast().replaceWithData (data.getData(), data.getSize());
            }

            std::vector<PresetRecord> records (PresetModel::numSlots);

            for (int slot = 0; slot < PresetModel::numSlots; ++slot)
                records[(size_t) slot] = PedalVolume::makeRecord ("Preset " + juce::String (slot), irs[slot * 5]);

            volume.writeBank (records.data(), false);
            volume.makeCurrent();
            DiskModel::getInstance()->volumePresent = true;

            main = std::make_unique<MainComponent> ([] (platform::DiskEventSession::Listener& listener)
                                                    { return std::make_unique<platform::DiskEventSession> (listener); });
            main->startUpdateCheck = nullptr;
            main->setSize (970, 700);
            main->addToDesktop (0);
            main->setVisible (true);
            pumpPendingMessages();
        }

        ~Program()
        {
            main.reset();
            pumpPendingMessages();
            resetStoresForTesting();
            AppProperties::closeSharedStore();
            platform::setUserFoldersRootForTesting ({});
        }

        /** The volume has appeared; its timer's tick starts the load. True once the working
            screen is shown and painted. Adds the time until the load's worker had done its
            reads, and until the page was shown, to the totals. */
        bool volumeAppearedToWorkingScreen (double& workerDone, double& shown)
        {
            const auto start = Clock::now();
            main->manageView->setVisible (false);
            main->pedalVolumeAppeared();
            main->timerCallback (MainComponent::volumeTimerId);

            auto* load = main->manageView->diskView.currentLoad.load();
            bool sawWorkerDone = false;

            const auto visible = pumpMessagesUntil ([&]
            {
                if (! sawWorkerDone && (load == nullptr || ! load->isThreadRunning()))
                {
                    workerDone += secondsSince (start);
                    sawWorkerDone = true;
                }

                // The completion deletes the load, on this thread.
                if (main->manageView->diskView.currentLoad.load() == nullptr)
                    load = nullptr;

                return main->manageView->isVisible();
            }, 60000);

            if (! visible)
                return false;

            shown += secondsSince (start);
            benchmark::DoNotOptimize (main->createComponentSnapshot (main->getLocalBounds()));
            return true;
        }

        TemporaryFolder home;
        LinkTestRig rig;
        PedalVolume volume;
        std::unique_ptr<MainComponent> main;
    };
}

static void BM_ShellVolumeToWorkingScreen (benchmark::State& state)
{
    if (! hasDisplay())
    {
        state.SkipWithError ("needs a display (run under xvfb-run)");
        return;
    }

    Program program;
    double road = 0, baseline = 0, workerDone = 0, shown = 0, completion = 0, paint = 0, workerAlone = 0, previews = 0;

    for (auto _ : state)
    {
        auto start = Clock::now();

        if (! program.volumeAppearedToWorkingScreen (workerDone, shown))
        {
            state.SkipWithError ("the working screen did not show");
            return;
        }

        road += secondsSince (start);

        // The two reads the load cannot do without: the IR list and the bank.
        start = Clock::now();
        DiskModel::getInstance()->loadIRList (DiskModel::listIRFiles());
        PresetModel::getInstance()->loadPresetFiles();
        baseline += secondsSince (start);

        // Where the road's time goes: the worker's reads done here on the message thread, its
        // completion on the message thread (IR list shown,
        // preset files read, rows refreshed, the page shown) and the paint, each alone.
        const std::atomic<bool> retryAllowed { true };
        start = Clock::now();
        LoadDisk::loadPedalData (program.main->manageView->diskView, retryAllowed, [] { return false; });
        workerAlone += secondsSince (start);

        // Of those reads, emptying the preview folder (the page has previewed its first row).
        start = Clock::now();
        DiskModel::emptyIRPreviewCache();
        previews += secondsSince (start);

        program.main->manageView->setVisible (false);
        start = Clock::now();
        LoadDisk::finishLoad (program.main->manageView->diskView, true);
        completion += secondsSince (start);

        start = Clock::now();
        benchmark::DoNotOptimize (program.main->createComponentSnapshot (program.main->getLocalBounds()));
        paint += secondsSince (start);
    }

    const auto n = (double) state.iterations();
    state.counters["irs"] = DiskModel::getInstance()->getNumIRs();
    state.counters["road_ms"] = 1000 * road / n;
    state.counters["worker_done_ms"] = 1000 * workerDone / n;
    state.counters["shown_ms"] = 1000 * shown / n;
    state.counters["worker_alone_ms"] = 1000 * workerAlone / n;
    state.counters["empty_previews_ms"] = 1000 * previews / n;
    state.counters["completion_ms"] = 1000 * completion / n;
    state.counters["paint_ms"] = 1000 * paint / n;
    state.counters["list_and_bank_ms"] = 1000 * baseline / n;
    state.counters["ratio"] = road / baseline;
}
BENCHMARK (BM_ShellVolumeToWorkingScreen)->Unit (benchmark::kMillisecond)->Iterations (20);
