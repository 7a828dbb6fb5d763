#include <benchmark/benchmark.h>
#include <fftw3.h>

#include "codec/HrirCodec.h"
#include "support/TemporaryFolder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <sys/resource.h>

namespace
{
    std::vector<float> randomSamples (size_t count, unsigned seed)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
        std::vector<float> v (count);
        for (auto& x : v)
            x = dist (rng);
        return v;
    }

    // FFTW's plan for the r2c transform at N, at its best: chosen with FFTW_PATIENT, once per
    // size and machine. The choice is kept as wisdom beside the benchmark binary, so a later run
    // reuses the plan found once (on a quiet machine, ideally) instead of timing candidates
    // again under whatever load it meets; delete the file to choose again.
    fftwf_plan planFFTWAtItsBest (int n, float* in, fftwf_complex* out)
    {
        static const auto wisdom = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                       .getSiblingFile ("fftw-wisdom.txt").getFullPathName();
        static const bool imported = fftwf_import_wisdom_from_filename (wisdom.toRawUTF8()) != 0;
        juce::ignoreUnused (imported);

        auto plan = fftwf_plan_dft_r2c_1d (n, in, out, FFTW_PATIENT);
        fftwf_export_wisdom_to_filename (wisdom.toRawUTF8());
        return plan;
    }

    // Our forward real FFT at N.
    void BM_RealFFT (benchmark::State& state)
    {
        const int n = (int) state.range (0);
        FFTPlan plan (n);
        auto input = randomSamples ((size_t) n, 1);
        std::vector<float> output ((size_t) n + 2);

        for (auto _ : state)
        {
            realFFT (plan, input.data(), output.data(), fftForward);
            benchmark::DoNotOptimize (output.data());
            benchmark::ClobberMemory();
        }
    }

    // Our inverse real FFT at N.
    void BM_RealFFTInverse (benchmark::State& state)
    {
        const int n = (int) state.range (0);
        FFTPlan plan (n);
        auto input = randomSamples ((size_t) n, 1);
        std::vector<float> spectrum ((size_t) n + 2), output ((size_t) n);
        realFFT (plan, input.data(), spectrum.data(), fftForward);

        for (auto _ : state)
        {
            realFFT (plan, spectrum.data(), output.data(), fftInverse);
            benchmark::DoNotOptimize (output.data());
            benchmark::ClobberMemory();
        }
    }

    // FFTW's single-precision real transform at N, planned at its best.
    void BM_FFTWReal (benchmark::State& state)
    {
        const int n = (int) state.range (0);
        auto* in = fftwf_alloc_real ((size_t) n);
        auto* out = fftwf_alloc_complex ((size_t) n / 2 + 1);
        auto plan = planFFTWAtItsBest (n, in, out);
        const auto input = randomSamples ((size_t) n, 1);
        std::copy (input.begin(), input.end(), in);

        for (auto _ : state)
        {
            fftwf_execute (plan);
            benchmark::DoNotOptimize (out);
            benchmark::ClobberMemory();
        }

        fftwf_destroy_plan (plan);
        fftwf_free (in);
        fftwf_free (out);
    }

    // Ours against FFTW's r2c at N, side by side in one process: each round times a batch of
    // our transforms and a batch of FFTW's (which goes first alternates), and the figure is the
    // median of the rounds' ratios, with the 10th and 90th percentiles as its spread. Rounds that
    // a busy machine slows down hit both sides alike, so the ratio holds up where absolute times
    // do not.
    void BM_FFTRatioSideBySide (benchmark::State& state)
    {
        using Clock = std::chrono::steady_clock;
        const int n = (int) state.range (0);
        const int calls = std::max (1, 200000 / n);

        FFTPlan plan (n);
        const auto input = randomSamples ((size_t) n, 1);
        std::vector<float> output ((size_t) n + 2);

        auto* in = fftwf_alloc_real ((size_t) n);
        auto* out = fftwf_alloc_complex ((size_t) n / 2 + 1);
        auto fftw = planFFTWAtItsBest (n, in, out);
        std::copy (input.begin(), input.end(), in);

        auto timeOurs = [&]
        {
            const auto start = Clock::now();
            for (int i = 0; i < calls; ++i)
            {
                realFFT (plan, input.data(), output.data(), fftForward);
                benchmark::DoNotOptimize (output.data());
                benchmark::ClobberMemory();
            }
            return std::chrono::duration<double> (Clock::now() - start).count() / calls;
        };

        auto timeFFTW = [&]
        {
            const auto start = Clock::now();
            for (int i = 0; i < calls; ++i)
            {
                fftwf_execute (fftw);
                benchmark::DoNotOptimize (out);
                benchmark::ClobberMemory();
            }
            return std::chrono::duration<double> (Clock::now() - start).count() / calls;
        };

        timeOurs();
        timeFFTW();
        std::vector<double> ratios, ours, theirs;

        for (auto _ : state)
        {
            double a, b;

            if (ratios.size() % 2 == 0)
            {
                a = timeOurs();
                b = timeFFTW();
            }
            else
            {
                b = timeFFTW();
                a = timeOurs();
            }

            ratios.push_back (a / b);
            ours.push_back (a);
            theirs.push_back (b);
        }

        auto quantile = [] (std::vector<double> v, double q)
        {
            std::sort (v.begin(), v.end());
            return v[(size_t) std::lround (q * (double) (v.size() - 1))];
        };

        state.counters["ratio_median"] = quantile (ratios, 0.5);
        state.counters["ratio_p10"] = quantile (ratios, 0.1);
        state.counters["ratio_p90"] = quantile (ratios, 0.9);
        state.counters["ours_us"] = quantile (ours, 0.5) * 1.0e6;
        state.counters["fftw_us"] = quantile (theirs, 0.5) * 1.0e6;

        fftwf_destroy_plan (fftw);
        fftwf_free (in);
        fftwf_free (out);
    }

    long peakResidentKilobytes()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }

    // Decoding a 10 s stereo IR file (28 stage-3 partitions) to its preview WAV.
    void BM_DecodeTenSecondStereo (benchmark::State& state)
    {
        TemporaryFolder folder;
        auto ir = randomSamples (2 * 480000, 2);
        float amplitude = 0.5f;
        for (size_t i = 0; i < ir.size(); i += 2)
        {
            ir[i] *= amplitude;
            ir[i + 1] *= amplitude;
            amplitude *= 0.99999f;
        }

        juce::MemoryBlock image;
        encodeIR (ir.data(), 480000, 2, image);
        const auto input = folder.getFile().getChildFile ("ten.hrir");
        const auto output = folder.getFile().getChildFile ("ten.wav");
        input.replaceWithData (image.getData(), image.getSize());
        image.reset();
        std::vector<float>().swap (ir);

        hrirToWav (input.getFullPathName().toRawUTF8(), output.getFullPathName().toRawUTF8());
        const long before = peakResidentKilobytes();

        for (auto _ : state)
            benchmark::DoNotOptimize (hrirToWav (input.getFullPathName().toRawUTF8(), output.getFullPathName().toRawUTF8()));

        state.counters["fileMB"] = (double) input.getSize() / 1.0e6;
        state.counters["peakRSS_MB"] = (double) peakResidentKilobytes() / 1024.0;
        state.counters["peakRSSGrowth_MB"] = (double) (peakResidentKilobytes() - before) / 1024.0;
    }

    // Encoding a 10 s stereo IR into a file image (statistics, stages, header, scrambling).
    void BM_EncodeTenSecondStereo (benchmark::State& state)
    {
        const auto ir = randomSamples (2 * 480000, 3);
        juce::MemoryBlock image;

        for (auto _ : state)
        {
            encodeIR (ir.data(), 480000, 2, image);
            benchmark::DoNotOptimize (image.getData());
        }
    }
}

BENCHMARK (BM_RealFFT)->Arg (128)->Arg (1024)->Arg (4096)->Arg (8192)->Arg (16384)->Arg (32768);
BENCHMARK (BM_FFTWReal)->Arg (128)->Arg (1024)->Arg (4096)->Arg (8192)->Arg (16384)->Arg (32768);
BENCHMARK (BM_FFTRatioSideBySide)->Arg (128)->Arg (1024)->Arg (4096)->Arg (8192)->Arg (16384)->Arg (32768)->Iterations (41);
BENCHMARK (BM_RealFFTInverse)->Arg (128)->Arg (1024)->Arg (4096)->Arg (8192)->Arg (16384)->Arg (32768);
BENCHMARK (BM_DecodeTenSecondStereo)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_EncodeTenSecondStereo)->Unit (benchmark::kMillisecond);
