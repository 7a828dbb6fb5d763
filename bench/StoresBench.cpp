// Device stores: the whole IR import against its unavoidable parts, and the IR list of a full
// volume against plain header reads. Run in a Release build; figures in bench/README.md.

#include <benchmark/benchmark.h>

#include "irs/ImportDisk.h"
#include "platform/UserFolders.h"
#include "stores/DiskModel.h"
#include "stores/PresetModel.h"
#include "support/PedalVolume.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include "BenchClock.h"
#include <cmath>
#include <cstring>
#include <fstream>
#include <malloc.h>

namespace
{
    using benchclock::Clock;
    using benchclock::secondsSince;

    juce::int64 statusKiB (const char* key)
    {
        std::ifstream status ("/proc/self/status");
        std::string line;

        while (std::getline (status, line))
            if (line.rfind (key, 0) == 0)
                return std::atoll (line.c_str() + std::strlen (key));

        return 0;
    }

    // Resets the peak resident size to the current one (Linux 4.0 and later).
    void resetPeakMemory()
    {
        std::ofstream ("/proc/self/clear_refs") << "5";
    }

    juce::File writeSourceWav (const juce::File& file)
    {
        const int frames = 441000, channels = 2;
        juce::AudioBuffer<float> buffer (channels, frames);
        juce::Random random (3);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                buffer.setSample (c, i, i < 200 ? 0.0f : 0.8f * std::exp (-3.0f * (float) i / 44100.0f) * (random.nextFloat() * 2.0f - 1.0f));

        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::FileOutputStream (file), 44100.0,
                                                                                2, 24, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, frames);
        return file;
    }

    struct Setting
    {
        Setting()
        {
            platform::setUserFoldersRootForTesting (folder.getFile());
            volume.makeCurrent();
            PresetModel::getInstance()->resetForTesting();
            PresetModel::getInstance()->loadPresetFiles();
            source = writeSourceWav (folder.getFile().getChildFile ("Hall.wav"));
        }

        ~Setting()   { platform::setUserFoldersRootForTesting ({}); }

        TemporaryFolder folder;
        PedalVolume volume;
        juce::File source;
    };
}

//==============================================================================
// The whole import against its unavoidable parts (reading the source, resampling it, trimming,
// normalising and encoding it, writing the IR onto the pedal). The parts are timed inside the
// import, on its own calls and buffers (IRImportStepTimes), so they are always a share of the
// whole; the ratio is taken per repetition and its spread is that of the repetitions.
static void BM_ImportTenSecondStereoWav (benchmark::State& state)
{
    Setting setting;
    IRImportStepTimes steps;
    double whole = 0;
    juce::int64 peakKiB = 0;

    for (auto _ : state)
    {
        DiskModel::getInstance()->irList.clear();
        setting.volume.getIRFolder().getChildFile ("Hall.hrir").deleteFile();
        DiskModel::emptyIRPreviewCache();

        IRImportJob job;
        job.sources.add (setting.source.getFullPathName());
        job.destinations.add (setting.volume.getIRFolder().getChildFile ("Hall.hrir").getFullPathName());
        job.stepTimes = &steps;

        // Memory freed by the previous import goes back to the system first, or this one would
        // reuse it without raising the peak.
        malloc_trim (0);
        resetPeakMemory();
        const auto baselineKiB = statusKiB ("VmRSS:");

        const auto start = Clock::now();
        ImportDisk::importFiles (job);
        const auto seconds = secondsSince (start);

        peakKiB = juce::jmax (peakKiB, statusKiB ("VmHWM:") - baselineKiB);
        whole += seconds;
        state.SetIterationTime (seconds);

        if (! job.ok)
            state.SkipWithError ("import failed");
    }

    const auto n = (double) state.iterations();
    const auto unavoidable = steps.readSource + steps.resample + steps.trimAndNormalise + steps.encode + steps.install;
    const auto timed = unavoidable + steps.rawRead + steps.listEntry + steps.relink;
    const auto share = [whole] (double part) { return 100 * part / whole; };

    if (timed > whole)
        state.SkipWithError ("the steps add up to more than the whole import");

    state.counters["whole_ms"] = 1000 * whole / n;
    state.counters["unavoidable_ms"] = 1000 * unavoidable / n;
    state.counters["ratio"] = whole / unavoidable;
    state.counters["read_pct"] = share (steps.readSource);
    state.counters["resample_pct"] = share (steps.resample);
    state.counters["hand_over_pct"] = share (steps.rawRead);
    state.counters["trim_norm_pct"] = share (steps.trimAndNormalise);
    state.counters["encode_pct"] = share (steps.encode);
    state.counters["install_pct"] = share (steps.install);
    state.counters["list_entry_pct"] = share (steps.listEntry);
    state.counters["relink_save_pct"] = share (steps.relink);
    state.counters["untimed_pct"] = share (whole - timed);
    state.counters["peak_MiB"] = (double) peakKiB / 1024.0;
}
BENCHMARK (BM_ImportTenSecondStereoWav)->Unit (benchmark::kMillisecond)->Iterations (5)->UseManualTime();

//==============================================================================
static void BM_IRListOf1024IRs (benchmark::State& state)
{
    Setting setting;

    // One encoded IR, stored 1024 times under different ids. Only the header is read, so each
    // file keeps its first 4 KiB.
    const auto image = PedalVolume::makeIRImage (2, 0.5, 9);
    juce::Array<juce::File> files;

    for (int i = 0; i < 1024; ++i)
    {
        juce::MemoryBlock data (image.getData(), 4096);
        static_cast<juce::uint32*> (data.getData())[0] ^= (juce::uint32) i;
        const auto file = setting.volume.getIRFolder().getChildFile ("IR " + juce::String (i) + ".hrir");
        file.replaceWithData (data.getData(), data.getSize());
        files.add (file);
    }

    double list = 0, plain = 0;

    for (auto _ : state)
    {
        auto start = Clock::now();
        DiskModel::getInstance()->loadIRList (files);
        list += secondsSince (start);

        start = Clock::now();
        char header[256];
        juce::int64 sum = 0;

        for (const auto& file : files)
        {
            juce::FileInputStream in (file);
            sum += in.read (header, sizeof (header));
        }

        benchmark::DoNotOptimize (sum);
        plain += secondsSince (start);
    }

    state.counters["list_ms"] = 1000 * list / (double) state.iterations();
    state.counters["plain_reads_ms"] = 1000 * plain / (double) state.iterations();
    state.counters["ratio"] = list / plain;
}
BENCHMARK (BM_IRListOf1024IRs)->Unit (benchmark::kMillisecond)->Iterations (20);
