// The IR page: a search keystroke and a header press over 1024 IRs, and selecting an uncached
// 10 s stereo or 20 s mono IR until its waveform is painted, each against a bare baseline
// measured in the same run. Run in a Release build; figures in bench/README.md.

#include <benchmark/benchmark.h>

#include "codec/HrirCodec.h"
#include "core/ConstVar.h"
#include "irs/MVDiskView.h"
#include "platform/UserFolders.h"
#include "stores/DiskModel.h"
#include "stores/PresetModel.h"
#include "support/PedalVolume.h"
#include "support/TemporaryFolder.h"
#include "support/TestAudioDevice.h"

#include "BenchClock.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace juce
{
    // Declared here so pumpUntil can dispatch one queued message at a time and time each dispatch.
    // Passing true makes it return false instead of waiting when the queue is empty.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    using benchclock::Clock;
    using benchclock::secondsSince;

    /** Runs the message loop until the condition holds; returns the longest single dispatch. */
    double pumpUntil (const std::function<bool()>& condition)
    {
        // The longest single dispatch in seconds, across all rounds of this call.
        double longest = 0;

        while (! condition())
        {
            // Drains the queue, timing each dispatch alone. A false return means nothing was
            // pending, which ends the round.
            for (;;)
            {
                const auto start = Clock::now();

                if (! juce::dispatchNextMessageOnSystemQueue (true))
                    break;

                longest = juce::jmax (longest, secondsSince (start));
            }

            // Yields only while the condition still fails, giving other threads a turn before the
            // queue is checked again.
            if (! condition())
                juce::Thread::yield();
        }

        return longest;
    }

    // A live IR page over a temporary volume. The constructor writes irCount IR files, builds and
    // shows the page, and loads the list into it. The destructor tears these down.
    struct Page
    {
        explicit Page (int irCount)
        {
            platform::setUserFoldersRootForTesting (folder.getFile());
            volume.makeCurrent();
            DiskModel::getInstance()->volumePresent = true;
            // Emptied so that no preview decoded by an earlier benchmark is found as cached.
            DiskModel::emptyIRPreviewCache();

            // The list reads headers and first words only: each file keeps its first 4 KiB.
            const auto image = PedalVolume::makeIRImage (2, 0.5, 9);

            for (int i = 0; i < irCount; ++i)
            {
                // Copies only the image's first 4096 bytes, so the image must be at least that
                // long.
                juce::MemoryBlock data (image.getData(), 4096);
                // XOR with i changes only the first word. File 0 keeps the image's word, and every
                // other file gets a distinct one.
                static_cast<juce::uint32*> (data.getData())[0] ^= (juce::uint32) i;
                // Names are zero-padded to four digits ("IR 0007", "IR 1023"), so sorting them as
                // text matches their numeric order for up to 10000 files.
                volume.getIRFolder().getChildFile ("IR " + juce::String (i).paddedLeft ('0', 4) + ".hrir")
                      .replaceWithData (data.getData(), data.getSize());
            }

            // The page is created and sized before the list is loaded, then told to update its
            // rows from the loaded list.
            page = std::make_unique<MVDiskView>();
            page->setSize (970, 620);
            page->setVisible (true);
            DiskModel::getInstance()->loadIRList (DiskModel::listIRFiles());
            page->listBox.updateContent();
            pumpUntil ([] { return true; });
        }

        ~Page()
        {
            // The page is destroyed before the model's list is cleared and the root is reset.
            page.reset();
            DiskModel::getInstance()->clearIRList();
            platform::setUserFoldersRootForTesting ({});
        }

        void paintRows()
        {
            // A snapshot of the whole list box paints its visible rows off screen. DoNotOptimize
            // keeps the result in use.
            benchmark::DoNotOptimize (page->listBox.createComponentSnapshot (page->listBox.getLocalBounds()));
        }

        TemporaryFolder folder;
        PedalVolume volume;
        TestAudioOutput audio;
        std::unique_ptr<MVDiskView> page;
    };
}

//==============================================================================
static void BM_IRPageSearchKeystroke (benchmark::State& state)
{
    Page p (1024);
    const juce::String text = state.range (0) == 0 ? "IR" : "IR 100";   // keeps all, or 11 of them
    double keystroke = 0, baseline = 0;
    int kept = 0;

    for (auto _ : state)
    {
        // Set with notification off, so the change handler runs only in the timed call below, once
        // per iteration.
        p.page->searchBar.textEditor.setText (text, false);
        auto start = Clock::now();
        p.page->textEditorTextChanged (p.page->searchBar.textEditor);
        p.paintRows();
        keystroke += secondsSince (start);
        kept = p.page->getNumRows();

        // Listing the folder and reading 256 bytes of each kept file.
        start = Clock::now();
        char header[256];
        juce::int64 sum = 0;

        // Baseline: list the folder and read up to 256 bytes of each file whose name contains the
        // text, ignoring case.
        for (const auto& file : p.volume.getIRFolder().findChildFiles (juce::File::findFiles, false, "*.hrir"))
        {
            if (file.getFileNameWithoutExtension().containsIgnoreCase (text))
            {
                juce::FileInputStream in (file);
                sum += in.read (header, sizeof (header));
            }
        }

        benchmark::DoNotOptimize (sum);
        baseline += secondsSince (start);
    }

    // kept is the row count after the last keystroke. The ratio divides totals, so it equals the
    // ratio of the mean times.
    state.counters["kept"] = kept;
    state.counters["keystroke_ms"] = 1000 * keystroke / (double) state.iterations();
    state.counters["list_and_read_ms"] = 1000 * baseline / (double) state.iterations();
    state.counters["ratio"] = keystroke / baseline;
}
BENCHMARK (BM_IRPageSearchKeystroke)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (20);

static void BM_IRPageHeaderPress (benchmark::State& state)
{
    Page p (1024);
    double press = 0, paint = 0;

    for (auto _ : state)
    {
        auto start = Clock::now();
        // Calls the header's click handler directly, timing the press through the repaint that
        // follows it.
        p.page->nameHeaderButton.onClick();
        p.paintRows();
        press += secondsSince (start);

        // The paint alone, with nothing changed since the last one, gives the baseline that the
        // ratio divides by.
        start = Clock::now();
        p.paintRows();
        paint += secondsSince (start);
    }

    state.counters["press_ms"] = 1000 * press / (double) state.iterations();
    state.counters["paint_ms"] = 1000 * paint / (double) state.iterations();
    state.counters["ratio"] = press / paint;
}
BENCHMARK (BM_IRPageHeaderPress)->Unit (benchmark::kMillisecond)->Iterations (50);

// Selecting an IR whose preview was never decoded, until its waveform is complete and painted,
// against the bare work of that select (the decode, one read of the preview WAV and one paint).
// Every iteration is uncached: the preview WAV is deleted and the waveform cache emptied first.
// Each iteration's select is kept, so the distribution is reported, not only the mean.
static void selectUncached (benchmark::State& state, int channels, double seconds)
{
    Page p (0);
    // One IR on an otherwise empty volume. The list is reloaded so that row 0 is this file.
    const auto ir = p.volume.addIR ("Long", channels, seconds, 5);
    DiskModel::getInstance()->loadIRList (DiskModel::listIRFiles());
    p.page->listBox.updateContent();
    pumpUntil ([] { return true; });

    IRInfo entry;
    // Row 0's entry gives the path of its preview WAV, which the baseline deletes and rewrites.
    DiskModel::getInstance()->getIR (0, entry);
    const auto preview = DiskModel::getPreviewFile (entry);
    std::vector<double> selects, baselines;
    double longest = 0, reselect = 0, loaded = 0;

    for (auto _ : state)
    {
        // Emptying both caches and clearing the view's file makes every select decode from the IR
        // again.
        DiskModel::emptyIRPreviewCache();
        p.page->waveformView.setFile ({});
        p.page->waveformView.thumbnailCache.clear();
        // Reset to -1 so the wait below ends only when onPreview's selection of row 0 is recorded.
        ConstVar::getInstance()->selectedIRRow = -1;

        auto start = Clock::now();
        p.page->onPreview (0);
        // There are two waits. The first lasts until the row is selected, which is what loaded
        // times. The second lasts until the thumbnail has length and is fully loaded. longest
        // keeps the longest single dispatch in either wait.
        longest = juce::jmax (longest, pumpUntil ([&] { return ConstVar::getInstance()->selectedIRRow == 0; }));
        loaded += secondsSince (start);
        longest = juce::jmax (longest, pumpUntil ([&] { return p.page->waveformView.thumbnail->getTotalLength() > 0.0
                                                               && p.page->waveformView.thumbnail->isFullyLoaded(); }));
        benchmark::DoNotOptimize (p.page->waveformView.createComponentSnapshot (p.page->waveformView.getLocalBounds()));
        // The select's time runs from onPreview through the final snapshot.
        selects.push_back (secondsSince (start));

        // Reselecting it: the preview is cached.
        ConstVar::getInstance()->selectedIRRow = -1;
        // Reselects with the preview left in place, timed only until the row is selected.
        start = Clock::now();
        p.page->onPreview (0);
        pumpUntil ([&] { return ConstVar::getInstance()->selectedIRRow == 0; });
        reselect += secondsSince (start);

        // The decode, one read of the WAV and one paint.
        preview.deleteFile();
        // Baseline: with the preview deleted, one decode to WAV (a nonzero return counts as
        // failure), then one read and one paint.
        start = Clock::now();

        if (hrirToWav (ir.getFullPathName().toRawUTF8(), preview.getFullPathName().toRawUTF8()) != 0)
            state.SkipWithError ("the decode failed");

        juce::MemoryBlock wav;

        // 44 bytes is the size of a canonical WAV header, so a shorter file cannot hold one.
        if (! preview.loadFileAsData (wav) || wav.getSize() < 44)
            state.SkipWithError ("the preview could not be read");

        benchmark::DoNotOptimize (wav.getSize());
        benchmark::DoNotOptimize (p.page->waveformView.createComponentSnapshot (p.page->waveformView.getLocalBounds()));
        baselines.push_back (secondsSince (start));
    }

    const auto n = (double) state.iterations();
    const auto sorted = [] (std::vector<double> v) { std::sort (v.begin(), v.end()); return v; };
    const auto s = sorted (selects), b = sorted (baselines);
    // Picks a quantile by nearest index. With 20 values, q 0.5 gives index lround(9.5) = 10, 0.9
    // gives 17, and 0.1 gives 2.
    const auto at = [] (const std::vector<double>& v, double q) { return v[(size_t) std::lround (q * (double) (v.size() - 1))]; };
    std::vector<double> ratios;

    // Each iteration's select is divided by its own baseline, so every ratio pairs two timings
    // taken in the same iteration.
    for (size_t i = 0; i < selects.size(); ++i)
        ratios.push_back (selects[i] / baselines[i]);

    const auto r = sorted (ratios);

    state.counters["select_median_ms"] = 1000 * at (s, 0.5);
    state.counters["select_min_ms"] = 1000 * s.front();
    state.counters["select_p90_ms"] = 1000 * at (s, 0.9);
    state.counters["select_max_ms"] = 1000 * s.back();
    state.counters["decode_read_paint_median_ms"] = 1000 * at (b, 0.5);
    state.counters["ratio_median"] = at (r, 0.5);
    state.counters["ratio_p10"] = at (r, 0.1);
    state.counters["ratio_p90"] = at (r, 0.9);
    state.counters["longest_message_ms"] = 1000 * longest;
    // These two are means over the iterations, not quantiles.
    state.counters["preview_loaded_ms"] = 1000 * loaded / n;
    state.counters["cached_reselect_ms"] = 1000 * reselect / n;
}

// 10 s stereo and 20 s mono carry the same channel-seconds, so the two runs differ in channel
// layout, not in the amount of audio.
static void BM_IRPageSelectUncached10sStereo (benchmark::State& state)   { selectUncached (state, 2, 10.0); }
static void BM_IRPageSelectUncached20sMono (benchmark::State& state)     { selectUncached (state, 1, 20.0); }
BENCHMARK (BM_IRPageSelectUncached10sStereo)->Unit (benchmark::kMillisecond)->Iterations (20);
BENCHMARK (BM_IRPageSelectUncached20sMono)->Unit (benchmark::kMillisecond)->Iterations (20);
