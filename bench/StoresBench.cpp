// Device stores: the whole IR import against its unavoidable parts, and the IR list of a full
// volume against plain header reads. Run in a Release build; figures in bench/README.md.

#include <benchmark/benchmark.h>

#include "platform/UserFolders.h"
#include "stores/DiskModel.h"
#include "stores/HrirCodec.h"
#include "stores/IREncoder.h"
#include "stores/IRResampler.h"
#include "stores/ImportDisk.h"
#include "stores/PresetModel.h"
#include "support/PedalVolume.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>

namespace
{
    using Clock = std::chrono::steady_clock;

    double secondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double> (Clock::now() - start).count();
    }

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
static void BM_ImportTenSecondStereoWav (benchmark::State& state)
{
    Setting setting;
    double whole = 0, read = 0, resample = 0, prepare = 0, encode = 0, writeAndCopy = 0, decode = 0, save = 0;
    juce::int64 peakKiB = 0;

    for (auto _ : state)
    {
        // The whole worker, as the program runs it.
        DiskModel::getInstance()->irList.clear();
        setting.volume.getIRFolder().getChildFile ("Hall.hrir").deleteFile();
        DiskModel::emptyIRPreviewCache();

        IRImportJob job;
        job.scratchFolder = setting.folder.getFile();
        job.sources.add (setting.source.getFullPathName());
        job.destinations.add (setting.volume.getIRFolder().getChildFile ("Hall.hrir").getFullPathName());

        resetPeakMemory();
        const auto baselineKiB = statusKiB ("VmRSS:");
        auto start = Clock::now();
        ImportDisk::importFiles (job);
        whole += secondsSince (start);
        peakKiB = juce::jmax (peakKiB, statusKiB ("VmHWM:") - baselineKiB);

        if (! job.ok)
            state.SkipWithError ("import failed");

        // Its parts, alone.
        start = Clock::now();
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (setting.source.createInputStream().release(), true));
        juce::AudioBuffer<float> samples (2, (int) reader->lengthInSamples);
        reader->read (&samples, 0, samples.getNumSamples(), 0, true, true);
        read += secondsSince (start);

        start = Clock::now();
        const auto outFrames = getResampledLength (samples.getNumSamples(), 44100.0);
        juce::AudioBuffer<float> resampled (2, outFrames);
        for (int c = 0; c < 2; ++c)
            resampleChannelTo48k (samples.getReadPointer (c), samples.getNumSamples(), 44100.0, resampled.getWritePointer (c), outFrames);
        resample += secondsSince (start);

        std::vector<float> interleaved ((size_t) outFrames * 2);
        for (int i = 0; i < outFrames; ++i)
            for (int c = 0; c < 2; ++c)
                interleaved[(size_t) (2 * i + c)] = resampled.getSample (c, i);

        start = Clock::now();
        PreparedIR ir;
        juce::String error;
        prepareIR (interleaved.data(), outFrames, 2, ir, error);
        prepare += secondsSince (start);

        start = Clock::now();
        juce::MemoryBlock image;
        encodePreparedIR (ir, image);
        encode += secondsSince (start);

        start = Clock::now();
        const auto local = setting.folder.getFile().getChildFile ("local.hrir");
        const auto copy = setting.volume.getIRFolder().getChildFile ("Copy.hrir");
        {
            juce::FileOutputStream out (local);
            out.setPosition (0);
            out.truncate();
            out.write (image.getData(), image.getSize());
        }
        local.copyFileTo (copy);
        local.deleteFile();
        writeAndCopy += secondsSince (start);

        start = Clock::now();
        hrirToWav (copy.getFullPathName().toRawUTF8(), setting.folder.getFile().getChildFile ("preview.wav").getFullPathName().toRawUTF8());
        decode += secondsSince (start);
        copy.deleteFile();

        start = Clock::now();
        PresetModel::getInstance()->savePresets();
        save += secondsSince (start);
    }

    const auto n = (double) state.iterations();
    const auto unavoidable = read + resample + writeAndCopy + decode;
    state.counters["whole_ms"] = 1000 * whole / n;
    state.counters["unavoidable_ms"] = 1000 * unavoidable / n;
    state.counters["ratio"] = whole / unavoidable;
    state.counters["read_%"] = 100 * read / whole;
    state.counters["resample_%"] = 100 * resample / whole;
    state.counters["trim_norm_%"] = 100 * prepare / whole;
    state.counters["encode_%"] = 100 * encode / whole;
    state.counters["write_copy_%"] = 100 * writeAndCopy / whole;
    state.counters["decode_%"] = 100 * decode / whole;
    state.counters["save_%"] = 100 * save / whole;
    state.counters["peak_MiB"] = (double) peakKiB / 1024.0;
}
BENCHMARK (BM_ImportTenSecondStereoWav)->Unit (benchmark::kMillisecond)->Iterations (5);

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
