/*
 * Checks realFFT and FFTPlan against exact double-precision transforms. Forward bins are compared
 * with a direct DFT, and inverse samples with an exact inverse of the half spectrum. A round trip
 * must return to the input. Impulse and constant inputs must give their known spectra. The 16-bit
 * sine table must hold its defined values, and the table-driven sizes' twiddles must stay close to
 * the exact sine. Tolerances are looser for sizes up to FFTPlan::largestTableSize.
 */
#include <gtest/gtest.h>

#include "codec/RealFFT.h"

#include <cmath>
#include <complex>
#include <random>

namespace
{
    const double twoPi = 2.0 * juce::MathConstants<double>::pi;

    // One bin of the exact transform, in double precision, with the angle reduced exactly.
    std::complex<double> dftBin (const std::vector<float>& x, int k)
    {
        // Reducing k * i modulo n before scaling keeps the angle small and exact, so precision is
        // not lost for large products.
        const auto n = (long long) x.size();
        std::complex<double> sum;

        for (long long i = 0; i < n; ++i)
        {
            const double angle = twoPi * (double) ((k * i) % n) / (double) n;
            sum += (double) x[(size_t) i] * std::complex<double> (std::cos (angle), -std::sin (angle));
        }

        return sum;
    }

    // One sample of the exact inverse of a half spectrum (N/2 + 1 bins, the rest conjugate).
    double inverseSample (const std::vector<float>& spectrum, int n, long long index)
    {
        // The half spectrum is laid out as real and imaginary pairs; DC and Nyquist each count
        // once, and Nyquist (spectrum[n], the real part of bin n/2) alternates sign with the
        // parity of the index.
        double sum = spectrum[0] + ((index % 2 == 0) ? 1.0 : -1.0) * spectrum[(size_t) n];

        // Bins 1 to n/2 - 1 each stand for a conjugate pair, hence the factor 2.
        for (long long k = 1; k < n / 2; ++k)
        {
            const double angle = twoPi * (double) ((k * index) % n) / (double) n;
            sum += 2.0 * (spectrum[(size_t) (2 * k)] * std::cos (angle) - spectrum[(size_t) (2 * k + 1)] * std::sin (angle));
        }

        return sum / n;
    }

    std::vector<int> binsToCheck (int n, std::mt19937& rng)
    {
        // The edge bins and the quarter bin are always checked, and 40 random bins are added on
        // top.
        std::vector<int> bins { 0, 1, 2, 3, n / 4, n / 2 - 1, n / 2 };
        std::uniform_int_distribution<int> pick (0, n / 2);
        for (int i = 0; i < 40; ++i)
            bins.push_back (pick (rng));
        return bins;
    }

    double tolerance (int n)
    {
        // The table-driven sizes take twiddles from a 16-bit sine table (about 3e-5 accurate).
        return n <= FFTPlan::largestTableSize ? 2.0e-4 : 1.0e-5;
    }
}

TEST (RealFFT, MatchesAnExactTransformAtEverySize)
{
    std::mt19937 rng (1234);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);

    for (int n : { 128, 1024, 2048, 4096, 8192, 16384, 32768 })
    {
        SCOPED_TRACE (n);
        FFTPlan plan (n);
        ASSERT_EQ (plan.getSize(), n);

        std::vector<float> x ((size_t) n);
        double energy = 0.0;
        for (auto& v : x)
        {
            v = dist (rng);
            energy += (double) v * v;
        }
        // Errors are divided by the input's root energy, so the bound is relative to the size of
        // the signal.
        const double scale = std::sqrt (energy);

        std::vector<float> spectrum ((size_t) n + 2), back ((size_t) n);
        realFFT (plan, x.data(), spectrum.data(), fftForward);

        // A real input has no imaginary part at DC or at Nyquist, and the test expects those slots
        // to hold exactly zero.
        EXPECT_EQ (spectrum[1], 0.0f);
        EXPECT_EQ (spectrum[(size_t) n + 1], 0.0f);

        double worst = 0.0;
        for (int k : binsToCheck (n, rng))
        {
            const auto exact = dftBin (x, k);
            const std::complex<double> got (spectrum[(size_t) (2 * k)], spectrum[(size_t) (2 * k + 1)]);
            worst = std::max (worst, std::abs (got - exact) / scale);
        }
        EXPECT_LT (worst, tolerance (n));

        // The inverse, against the exact inverse of the spectrum it is given, and back to the input.
        realFFT (plan, spectrum.data(), back.data(), fftInverse);

        double worstInverse = 0.0, worstRoundTrip = 0.0;
        std::uniform_int_distribution<int> pick (0, n - 1);
        for (int i = 0; i < 40; ++i)
        {
            // The first two checks are always indices 0 and n - 1, so both ends are covered.
            const int index = i < 2 ? i * (n - 1) : pick (rng);
            worstInverse = std::max (worstInverse, std::abs (back[(size_t) index] - inverseSample (spectrum, n, index)));
        }
        for (int i = 0; i < n; ++i)
            worstRoundTrip = std::max (worstRoundTrip, (double) std::abs (back[(size_t) i] - x[(size_t) i]));

        EXPECT_LT (worstInverse, tolerance (n));
        // The round trip goes through two transforms, so it is allowed twice the error.
        EXPECT_LT (worstRoundTrip, 2.0 * tolerance (n));
    }
}

TEST (RealFFT, ImpulseAndConstantGiveTheirExactSpectra)
{
    for (int n : { 128, 1024, 4096, 8192, 16384, 32768 })
    {
        SCOPED_TRACE (n);
        FFTPlan plan (n);
        std::vector<float> x ((size_t) n, 0.0f), spectrum ((size_t) n + 2);

        // A unit impulse at 0 has every bin equal to 1 + 0i.
        x[0] = 1.0f;
        realFFT (plan, x.data(), spectrum.data(), fftForward);
        for (int k = 0; k <= n / 2; ++k)
        {
            ASSERT_NEAR (spectrum[(size_t) (2 * k)], 1.0f, 1.0e-6f) << k;
            ASSERT_NEAR (spectrum[(size_t) (2 * k + 1)], 0.0f, 1.0e-6f) << k;
        }

        std::fill (x.begin(), x.end(), 1.0f);
        realFFT (plan, x.data(), spectrum.data(), fftForward);
        // A constant of ones puts everything into DC, which comes out equal to n; the error bounds
        // grow with n.
        EXPECT_NEAR (spectrum[0], (float) n, n * 1.0e-6f);
        EXPECT_EQ (spectrum[1], 0.0f);
        for (int k = 1; k <= n / 2; ++k)
        {
            ASSERT_NEAR (spectrum[(size_t) (2 * k)], 0.0f, n * 1.0e-5f) << k;
            ASSERT_NEAR (spectrum[(size_t) (2 * k + 1)], 0.0f, n * 1.0e-5f) << k;
        }
    }
}

TEST (RealFFT, SineTableFollowsItsDefinition)
{
    const auto* table = getFFTSineTable();
    EXPECT_EQ (table[0], 0);
    // 32768 * sin(pi / 2) does not fit in int16, so the top entry is 32767, while -32768 at 384
    // fits exactly.
    EXPECT_EQ (table[128], 32767);
    EXPECT_EQ (table[384], -32768);
    // Entries from 512 on repeat the start, so the table runs past one full period.
    EXPECT_EQ (table[512], table[0]);
    EXPECT_EQ (table[513], table[1]);
    EXPECT_EQ (table[1], (juce::int16) std::lround (32768.0 * std::sin (twoPi / 512.0)));

    // The interpolated twiddles of the table-driven sizes stay within about 3e-5 of the exact sine.
    for (int n : { 128, 1024, 4096 })
    {
        FFTPlan plan (n);
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR (plan.twiddles[(size_t) i], std::sin (twoPi * i / n), 4.0e-5) << n << " " << i;
    }
}
