/*
 * Computes forward and inverse FFTs of real signals whose length FFTPlan::prepare rounds up to a
 * power of two from 4 to 32768. The spectrum holds half the length plus one bins, interleaved as
 * real and imaginary pairs, so it takes size + 2 floats. Plans up to largestTableSize run an
 * in-place radix-2 transform whose twiddles are interpolated from a shared 16-bit sine table.
 * Larger plans pack the signal into a half-length complex transform with radix-4 passes, using
 * double-precision tables built once per size and shared across plans. prepare must run before
 * realFFT, which works in the plan's own buffers.
 */
#include "RealFFT.h"

#include <cmath>
#include <mutex>

namespace
{
    //==============================================================================
    // The table-driven transform. Its twiddles come from a 16-bit sine table with linear
    // interpolation, as the pedal's own encoder makes them, so the small stages' spectra match
    // the pedal's to the last bit that table allows.

    struct SineTable
    {
        // Samples one full turn of sine at 512 points, with 1.0 scaled to 32768; the peak at i =
        // 128 comes to 32768 and is clamped to 32767, the int16 maximum.
        SineTable()
        {
            for (int i = 0; i < 512; ++i)
            {
                const auto v = std::lround (32768.0 * std::sin (2.0 * juce::MathConstants<double>::pi * i / 512.0));
                entries[i] = (juce::int16) juce::jlimit (-32768L, 32767L, v);
            }

            // Entries 512 and 513 repeat the first two, so interpolating between entry a and a + 1
            // stays inside the array when a is 511.
            entries[512] = entries[0];
            entries[513] = entries[1];
        }

        juce::int16 entries[514];
    };

    // A function-local static, so the table is built once, on the first call; the language makes
    // concurrent first callers wait for that single construction.
    const SineTable& sineTable()
    {
        static const SineTable table;
        return table;
    }

    // A GCC/Clang vector extension of four floats; arithmetic on it acts lane by lane.
    typedef float Vec4 __attribute__ ((vector_size (16)));

    // memcpy lets these read and write four floats at any address, aligned or not.
    inline Vec4 load4 (const float* p) noexcept          { Vec4 v; std::memcpy (&v, p, sizeof (v)); return v; }
    inline void store4 (float* p, Vec4 v) noexcept       { std::memcpy (p, &v, sizeof (v)); }

    // Every butterfly does exactly the arithmetic of the plain loop (the same twiddle values,
    // products and sums in the same order, four lanes at a time where a span allows), so the
    // output is the same to the last bit; only the order of independent butterflies and where
    // the twiddles are looked up differ.
    template <bool inverse>
    void complexFFTTable (FFTPlan& plan) noexcept
    {
        const int n = plan.size;
        float* re = plan.workRe.get();
        float* im = plan.workIm.get();
        const int* rev = plan.bitReverse.get();

        // Puts the data in bit-reversed index order so the passes can work in place; swapping only
        // when j > i moves each pair once, since a second swap at j would undo the first.
        for (int i = 0; i < n; ++i)
        {
            const int j = rev[i];

            if (j > i)
            {
                std::swap (re[i], re[j]);
                std::swap (im[i], im[j]);
            }
        }

        // Each pass merges pairs of transforms of length h into transforms of length 2h, for h =
        // 1, 2, 4, ... up to n / 2.
        for (int h = 1; h < n; h *= 2)
        {
            // The pass's twiddles for k = 1 ... h - 1, gathered at prepare time.
            const float* pc = plan.passCos.get() + h;
            const float* ps = plan.passSin.get() + h;

            for (int g = 0; g < n; g += 2 * h)
            {
                float* ra = re + g;
                float* ia = im + g;
                float* rb = ra + h;
                float* ib = ia + h;

                {
                    // At k = 0 the twiddle is 1, so the butterfly is a plain sum and difference
                    // with no lookup.
                    const float tr = rb[0], ti = ib[0];
                    rb[0] = ra[0] - tr;  ib[0] = ia[0] - ti;
                    ra[0] += tr;         ia[0] += ti;
                }

                int k = 1;

                // Four butterflies at once while four remain in the half span: for h = 8 this
                // covers k = 1 to 4 and the scalar loop takes 5 to 7; for h up to 4 only the
                // scalar loop runs.
                for (; k + 4 <= h; k += 4)
                {
                    const Vec4 c = load4 (pc + k);
                    // The table holds the sine of the positive angle; the forward transform
                    // negates it for e^(-i theta), the inverse keeps it for e^(+i theta).
                    const Vec4 s = inverse ? load4 (ps + k) : -load4 (ps + k);
                    const Vec4 xr = load4 (rb + k), xi = load4 (ib + k);
                    const Vec4 tr = c * xr - s * xi;
                    const Vec4 ti = s * xr + c * xi;
                    const Vec4 yr = load4 (ra + k), yi = load4 (ia + k);
                    store4 (rb + k, yr - tr);  store4 (ib + k, yi - ti);
                    store4 (ra + k, yr + tr);  store4 (ia + k, yi + ti);
                }

                for (; k < h; ++k)
                {
                    const float c = pc[k];
                    const float s = inverse ? ps[k] : -ps[k];
                    const float tr = c * rb[k] - s * ib[k];
                    const float ti = s * rb[k] + c * ib[k];
                    rb[k] = ra[k] - tr;  ib[k] = ia[k] - ti;
                    ra[k] += tr;         ia[k] += ti;
                }
            }
        }

        // Only the inverse divides by n, so a forward transform followed by an inverse returns the
        // input.
        if (inverse)
        {
            const float scale = 1.0f / (float) n;

            for (int i = 0; i < n; ++i)
            {
                re[i] *= scale;
                im[i] *= scale;
            }
        }
    }

    void realFFTGeneric (FFTPlan& plan, const float* in, float* out, bool inverse) noexcept
    {
        const int n = plan.size, half = n / 2;
        float* re = plan.workRe.get();
        float* im = plan.workIm.get();

        // Forward: the real input becomes the real parts of a complex transform with zero
        // imaginary parts, at the cost of a full n-point pass.
        if (! inverse)
        {
            for (int i = 0; i < n; ++i)
            {
                re[i] = in[i];
                im[i] = 0.0f;
            }

            complexFFTTable<false> (plan);

            // A real signal's spectrum is conjugate-symmetric, so bins 0 to n/2 carry all of it:
            // n/2 + 1 pairs in n + 2 floats.
            for (int k = 0; k <= half; ++k)
            {
                out[2 * k] = re[k];
                out[2 * k + 1] = im[k];
            }

            // The DC and Nyquist bins are real for real input; their imaginary slots are set to
            // exactly zero rather than to whatever rounding left.
            out[1] = 0.0f;
            out[n + 1] = 0.0f;
        }
        else
        {
            for (int k = 0; k <= half; ++k)
            {
                re[k] = in[2 * k];
                im[k] = in[2 * k + 1];
            }

            // The upper bins are rebuilt as conjugates of their mirrors, X[k] = conj X[n - k];
            // with n = 8, bin 5 takes in[6] and -in[7], the pair of bin 3.
            for (int k = half + 1; k < n; ++k)
            {
                re[k] = in[2 * (n - k)];
                im[k] = -in[2 * (n - k) + 1];
            }

            complexFFTTable<true> (plan);

            // The imaginary parts, zero up to rounding for a conjugate-symmetric spectrum, are
            // dropped.
            for (int i = 0; i < n; ++i)
                out[i] = re[i];
        }
    }

    //==============================================================================
    // The large sizes: a real transform of N through one complex transform of M = N/2 points
    // (even samples as real parts, odd samples as imaginary parts), split apart afterwards.
    // The complex transform is decimation in time, radix 4 (one radix-2 pass first when log2 M
    // is odd), on separate real and imaginary arrays, four lanes at a time; the bit reversal is
    // folded into its first pass. Twiddles are computed in double precision and rounded once.

    struct LargeTables
    {
        explicit LargeTables (int m)
            : points (m)
        {
            // bits becomes log2 m, which is exact only for a power of two, as prepare makes m.
            int bits = 0;
            while ((1 << bits) < m)
                ++bits;

            log2Points = bits;
            const double twoPi = 2.0 * juce::MathConstants<double>::pi;

            // Bit reversal of the group index of the first pass (radix 4: m/4 groups, radix 2: m/2).
            const int firstRadix = (bits % 2 == 0) ? 4 : 2;
            const int groups = m / firstRadix;
            int groupBits = 0;
            while ((1 << groupBits) < groups)
                ++groupBits;

            // Reverses only the group index over groupBits; the first pass supplies the low index
            // bits itself.
            groupReverse.resize ((size_t) groups);
            for (int g = 0; g < groups; ++g)
            {
                int r = 0;
                for (int b = 0; b < groupBits; ++b)
                    if (g & (1 << b))
                        r |= 1 << (groupBits - 1 - b);
                groupReverse[(size_t) g] = r;
            }

            // Radix-4 passes: quarter span h, twiddles W^k, W^2k, W^3k with W = e^(-2 pi i / 4h).
            for (int h = firstRadix == 4 ? 4 : 2; h < m; h *= 4)
            {
                // For m = 32, log2 is odd, so the first pass is radix 2 and the radix-4 passes
                // take h = 2 and 8, spans 8 and 32; m = 64 starts at h = 4, spans 16 and 64.
                Pass pass;
                pass.quarter = h;
                pass.offset = twiddles.size();

                // Each pass stores six blocks of h floats, cosine then negated sine for W^k, W^2k
                // and W^3k, in the order radix4Pass walks from offset.
                for (int j = 1; j <= 3; ++j)
                {
                    for (int k = 0; k < h; ++k)
                        twiddles.push_back ((float) std::cos (twoPi * j * k / (4.0 * h)));
                    for (int k = 0; k < h; ++k)
                        twiddles.push_back ((float) -std::sin (twoPi * j * k / (4.0 * h)));
                }

                passes.push_back (pass);
            }

            // Split of the complex result into the real transform: e^(-2 pi i k / N), N = 2m.
            splitCos.resize ((size_t) m / 2 + 4);
            splitSin.resize ((size_t) m / 2 + 4);
            // Entry k holds the cosine and sine of 2 pi k / 2m; the split loops read k from 0 up
            // to m / 2.
            for (int k = 0; k < m / 2 + 4; ++k)
            {
                splitCos[(size_t) k] = (float) std::cos (twoPi * k / (2.0 * m));
                splitSin[(size_t) k] = (float) std::sin (twoPi * k / (2.0 * m));
            }
        }

        // quarter is a pass's quarter span h; offset is where its six twiddle blocks start in
        // twiddles.
        struct Pass
        {
            int quarter = 0;
            size_t offset = 0;
        };

        int points = 0, log2Points = 0;
        std::vector<int> groupReverse;
        std::vector<float> twiddles;
        std::vector<Pass> passes;
        std::vector<float> splitCos, splitSin;
    };

    // One table set per log2 m, each built once under its own once_flag, so plans of one size
    // share it and concurrent first calls wait for a single construction; prepare caps log2 m at
    // 14, inside the 16 slots.
    const LargeTables& largeTables (int m)
    {
        static std::once_flag flags[16];
        static std::unique_ptr<LargeTables> tables[16];

        int bits = 0;
        while ((1 << bits) < m)
            ++bits;

        std::call_once (flags[bits], [&] { tables[bits] = std::make_unique<LargeTables> (m); });
        // The tables live until program exit, so the returned reference outlives every plan.
        return *tables[bits];
    }

    // The two sources let one first pass read interleaved input (the forward signal, even samples
    // as real parts) or the two separate arrays the inverse builds.
    struct InterleavedSource
    {
        const float* data;
        float re (int j) const noexcept   { return data[2 * j]; }
        float im (int j) const noexcept   { return data[2 * j + 1]; }
    };

    struct SplitSource
    {
        const float* real;
        const float* imag;
        float re (int j) const noexcept   { return real[j]; }
        float im (int j) const noexcept   { return imag[j]; }
    };

    // First pass: gathers the input in bit-reversed order and runs the first radix-4 (or
    // radix-2) butterflies, which need no twiddles. The source is interleaved complex.
    template <bool inverse, typename Source>
    void firstPass (const LargeTables& t, Source src, float* re, float* im) noexcept
    {
        const int m = t.points;
        const int* rev = t.groupReverse.data();

        // Even log2 m: radix-4 groups. x0 to x3 are the inputs a full bit reversal would put at 4g
        // to 4g + 3, because reversing the two low bits of 4g + t sends t = 1 to r + 2q and t = 2
        // to r + q.
        if (t.log2Points % 2 == 0)
        {
            const int q = m / 4;

            for (int g = 0; g < q; ++g)
            {
                const int r = rev[g];
                const int j0 = r, j1 = r + 2 * q, j2 = r + q, j3 = r + 3 * q;
                const float x0r = src.re (j0), x0i = src.im (j0), x1r = src.re (j1), x1i = src.im (j1);
                const float x2r = src.re (j2), x2i = src.im (j2), x3r = src.re (j3), x3i = src.im (j3);

                // Two radix-2 butterflies (x0 with x1, x2 with x3, each pair m/2 apart), then one
                // combining them whose twiddles are only 1 and -i, so no table is read.
                const float s0r = x0r + x1r, s0i = x0i + x1i;
                const float d0r = x0r - x1r, d0i = x0i - x1i;
                const float s1r = x2r + x3r, s1i = x2i + x3i;
                const float d1r = x2r - x3r, d1i = x2i - x3i;

                float* r4 = re + 4 * g;
                float* i4 = im + 4 * g;
                r4[0] = s0r + s1r;  i4[0] = s0i + s1i;
                r4[2] = s0r - s1r;  i4[2] = s0i - s1i;

                // The forward multiplies d1 by -i, giving (d1i, -d1r); the inverse multiplies it
                // by +i.
                if (! inverse)
                {
                    r4[1] = d0r + d1i;  i4[1] = d0i - d1r;
                    r4[3] = d0r - d1i;  i4[3] = d0i + d1r;
                }
                else
                {
                    r4[1] = d0r - d1i;  i4[1] = d0i + d1r;
                    r4[3] = d0r + d1i;  i4[3] = d0i - d1r;
                }
            }
        }
        else
        {
            // Odd log2 m: radix-2 groups of two, x0 and x1 m/2 apart, with no twiddle.
            const int q = m / 2;

            for (int g = 0; g < q; ++g)
            {
                const int r = rev[g];
                const float x0r = src.re (r), x0i = src.im (r), x1r = src.re (r + q), x1i = src.im (r + q);
                re[2 * g] = x0r + x1r;      im[2 * g] = x0i + x1i;
                re[2 * g + 1] = x0r - x1r;  im[2 * g + 1] = x0i - x1i;
            }
        }
    }

    // One radix-4 butterfly at index a, quarter span h. Blocks 0 and 1 are the two halves of the
    // even part and blocks 2 and 3 those of the odd part, so block 1 takes W^2k, block 2 W^k and
    // block 3 W^3k; that is why t1 uses w2 and t2 uses w1.
    template <bool inverse>
    inline void radix4Scalar (float* re, float* im, int a, int h,
                              float w1r, float w1i, float w2r, float w2i, float w3r, float w3i) noexcept
    {
        // Conjugated twiddles turn the butterfly into the inverse one.
        if (inverse)
        {
            w1i = -w1i; w2i = -w2i; w3i = -w3i;
        }

        const float a0r = re[a], a0i = im[a];
        const float b1r = re[a + h], b1i = im[a + h];
        const float b2r = re[a + 2 * h], b2i = im[a + 2 * h];
        const float b3r = re[a + 3 * h], b3i = im[a + 3 * h];

        const float t1r = b1r * w2r - b1i * w2i, t1i = b1r * w2i + b1i * w2r;
        const float t2r = b2r * w1r - b2i * w1i, t2i = b2r * w1i + b2i * w1r;
        const float t3r = b3r * w3r - b3i * w3i, t3i = b3r * w3i + b3i * w3r;

        const float s0r = a0r + t1r, s0i = a0i + t1i, d0r = a0r - t1r, d0i = a0i - t1i;
        const float s1r = t2r + t3r, s1i = t2i + t3i, d1r = t2r - t3r, d1i = t2i - t3i;

        re[a] = s0r + s1r;          im[a] = s0i + s1i;
        re[a + 2 * h] = s0r - s1r;  im[a + 2 * h] = s0i - s1i;

        if (! inverse)
        {
            re[a + h] = d0r + d1i;      im[a + h] = d0i - d1r;
            re[a + 3 * h] = d0r - d1i;  im[a + 3 * h] = d0i + d1r;
        }
        else
        {
            re[a + h] = d0r - d1i;      im[a + h] = d0i + d1r;
            re[a + 3 * h] = d0r + d1i;  im[a + 3 * h] = d0i - d1r;
        }
    }

    template <bool inverse>
    void radix4Pass (const LargeTables& t, const LargeTables::Pass& pass, float* re, float* im) noexcept
    {
        const int m = t.points, h = pass.quarter;
        const float* w1r = t.twiddles.data() + pass.offset;
        const float* w1i = w1r + h;
        const float* w2r = w1i + h;
        const float* w2i = w2r + h;
        const float* w3r = w2i + h;
        const float* w3i = w3r + h;

        // h comes from 2, 8, 32, ... or 4, 16, 64, ..., so below 4 it is 2 and takes the scalar
        // butterfly, and from 4 up it is a multiple of 4, leaving the vector loop no remainder.
        if (h < 4)
        {
            for (int g = 0; g < m; g += 4 * h)
                for (int k = 0; k < h; ++k)
                    radix4Scalar<inverse> (re, im, g + k, h, w1r[k], w1i[k], w2r[k], w2i[k], w3r[k], w3i[k]);
            return;
        }

        for (int g = 0; g < m; g += 4 * h)
        {
            float* r0 = re + g;       float* i0 = im + g;
            float* r1 = r0 + h;       float* i1 = i0 + h;
            float* r2 = r1 + h;       float* i2 = i1 + h;
            float* r3 = r2 + h;       float* i3 = i2 + h;

            for (int k = 0; k < h; k += 4)
            {
                const Vec4 c1 = load4 (w1r + k), c2 = load4 (w2r + k), c3 = load4 (w3r + k);
                Vec4 s1 = load4 (w1i + k), s2 = load4 (w2i + k), s3 = load4 (w3i + k);

                if (inverse)
                {
                    s1 = -s1; s2 = -s2; s3 = -s3;
                }

                const Vec4 a0r = load4 (r0 + k), a0i = load4 (i0 + k);
                const Vec4 b1r = load4 (r1 + k), b1i = load4 (i1 + k);
                const Vec4 b2r = load4 (r2 + k), b2i = load4 (i2 + k);
                const Vec4 b3r = load4 (r3 + k), b3i = load4 (i3 + k);

                // Same pairing as in radix4Scalar: the second block takes W^2k, the third W^k.
                const Vec4 t1r = b1r * c2 - b1i * s2, t1i = b1r * s2 + b1i * c2;
                const Vec4 t2r = b2r * c1 - b2i * s1, t2i = b2r * s1 + b2i * c1;
                const Vec4 t3r = b3r * c3 - b3i * s3, t3i = b3r * s3 + b3i * c3;

                const Vec4 s0r = a0r + t1r, s0i = a0i + t1i, d0r = a0r - t1r, d0i = a0i - t1i;
                const Vec4 u1r = t2r + t3r, u1i = t2i + t3i, d1r = t2r - t3r, d1i = t2i - t3i;

                store4 (r0 + k, s0r + u1r);  store4 (i0 + k, s0i + u1i);
                store4 (r2 + k, s0r - u1r);  store4 (i2 + k, s0i - u1i);

                if (! inverse)
                {
                    store4 (r1 + k, d0r + d1i);  store4 (i1 + k, d0i - d1r);
                    store4 (r3 + k, d0r - d1i);  store4 (i3 + k, d0i + d1r);
                }
                else
                {
                    store4 (r1 + k, d0r - d1i);  store4 (i1 + k, d0i + d1r);
                    store4 (r3 + k, d0r + d1i);  store4 (i3 + k, d0i - d1r);
                }
            }
        }
    }

    template <bool inverse, typename Source>
    void complexFFTLarge (const LargeTables& t, Source source, float* re, float* im) noexcept
    {
        // The first pass must run first, since it performs the bit-reversed gather that the
        // in-place passes rely on; the passes then run in rising quarter span.
        firstPass<inverse> (t, source, re, im);

        for (const auto& pass : t.passes)
            radix4Pass<inverse> (t, pass, re, im);
    }

    void realFFTLarge (FFTPlan& plan, const float* in, float* out, bool inverse) noexcept
    {
        // A real transform of N = 2m points costs one m-point complex transform.
        const int m = plan.size / 2;
        const auto& t = largeTables (m);
        float* re = plan.workRe.get();
        float* im = plan.workIm.get();
        const float* wc = t.splitCos.data();
        const float* ws = t.splitSin.data();

        if (! inverse)
        {
            // Reading in[2j] as real and in[2j + 1] as imaginary makes Z[j] = x[2j] + i x[2j + 1].
            complexFFTLarge<false> (t, InterleavedSource { in }, re, im);

            // X[k] = E[k] + e^(-2 pi i k / N) O[k], and X[m - k] = conj (E[k] - e^(-2 pi i k / N) O[k]).
            out[0] = re[0] + im[0];
            out[1] = 0.0f;
            // Nyquist bin X[m] = E[0] - O[0]; E[0] and O[0] are the real and imaginary parts of
            // Z[0], the plain sums of the even and of the odd samples.
            out[2 * m] = re[0] - im[0];
            out[2 * m + 1] = 0.0f;

            // Each step fills bin k and its mirror m - k; at k = m / 2 both name the same slot,
            // and the second pair of writes is the one kept.
            for (int k = 1; k <= m / 2; ++k)
            {
                const float ar = re[k], ai = im[k];
                // b is conj Z[m - k]; E[k] = (Z[k] + b) / 2 and O[k] = (Z[k] - b) / 2i, whose real
                // part is (ai - bi) / 2 and imaginary part -(ar - br) / 2.
                const float br = re[m - k], bi = -im[m - k];
                const float er = 0.5f * (ar + br), ei = 0.5f * (ai + bi);
                const float or_ = 0.5f * (ai - bi), oi = -0.5f * (ar - br);
                const float c = wc[k], s = ws[k];
                // t is O[k] times (c - i s), that is e^(-2 pi i k / N) O[k].
                const float tr = or_ * c + oi * s, ti = oi * c - or_ * s;

                out[2 * k] = er + tr;
                out[2 * k + 1] = ei + ti;
                out[2 * (m - k)] = er - tr;
                out[2 * (m - k) + 1] = -(ei - ti);
            }
        }
        else
        {
            // Z[k] = E[k] + i O[k], E and O the transforms of the even and odd samples, scaled by
            // 1/N here so that the complex transform needs no scaling of its own.
            float* zr = plan.workRe.get() + m;
            // Z is built in the upper halves of the work arrays, which hold 2m floats each,
            // because the first pass reads its source and writes re and im from 0 to m out of
            // place; sharing the lower half would overwrite inputs not yet read.
            float* zi = plan.workIm.get() + m;
            // Scaling by 1/N = 1/(2m) folds the split's 1/2 into the inverse's 1/m: (a + b) / N =
            // 2E / 2m = E / m.
            const float scale = 1.0f / (float) plan.size;

            // Z[0] = E[0] + i O[0], with E[0] = (X[0] + X[m]) / 2 and O[0] = (X[0] - X[m]) / 2;
            // the imaginary slots in[1] and in[2m + 1] are not read.
            zr[0] = (in[0] + in[2 * m]) * scale;
            zi[0] = (in[0] - in[2 * m]) * scale;

            for (int k = 1; k <= m / 2; ++k)
            {
                const float ar = in[2 * k], ai = in[2 * k + 1];
                const float br = in[2 * (m - k)], bi = -in[2 * (m - k) + 1];
                const float er = (ar + br) * scale, ei = (ai + bi) * scale;
                const float dr = (ar - br) * scale, di = (ai - bi) * scale;
                const float c = wc[k], s = ws[k];
                // O[k] = (X[k] - conj X[m - k]) e^(+2 pi i k / N) / 2, which undoes the forward
                // split.
                const float or_ = dr * c - di * s, oi = dr * s + di * c;

                // Z[k] = E + iO; Z[m - k] uses E[m - k] = conj E[k] and O[m - k] = conj O[k],
                // which hold for transforms of real sequences.
                zr[k] = er - oi;      zi[k] = ei + or_;
                zr[m - k] = er + oi;  zi[m - k] = or_ - ei;
            }

            complexFFTLarge<true> (t, SplitSource { zr, zi }, re, im);

            // The inverse of Z gives x[2j] + i x[2j + 1], so interleaving re and im restores the
            // sample order.
            for (int j = 0; j < m; ++j)
            {
                out[2 * j] = re[j];
                out[2 * j + 1] = im[j];
            }
        }
    }
}

//==============================================================================
const juce::int16* getFFTSineTable() noexcept
{
    return sineTable().entries;
}

void FFTPlan::prepare (int newSize)
{
    // bits starts at 2 and stops at 15, so sizes run from 4 to 32768, rounded up to a power of
    // two: 1000 becomes 1024, and anything above 32768 becomes 32768.
    int bits = 2;
    while ((1 << bits) < newSize && bits < 15)
        ++bits;

    size = 1 << bits;
    log2Size = bits;
    workRe.reset (new float[(size_t) size] ());
    workIm.reset (new float[(size_t) size] ());
    // Tables from an earlier size are dropped first, so a plan on the large path keeps none of
    // them.
    bitReverse.reset();
    twiddles.reset();
    passCos.reset();
    passSin.reset();

    if (size <= largestTableSize)
    {
        bitReverse.reset (new int[(size_t) size]);
        twiddles.reset (new float[(size_t) size]);

        for (int i = 0; i < size; ++i)
        {
            int r = 0;
            for (int b = 0; b < bits; ++b)
                if (i & (1 << b))
                    r |= 1 << (bits - 1 - b);
            bitReverse[(size_t) i] = r;
        }

        const auto* table = getFFTSineTable();

        for (int i = 0; i < size; ++i)
        {
            // twiddles[i] is sin(2 pi i / size), read at 512 i / size table steps with whole part
            // a and remainder f over size; with size 1024 and i = 3, 1536 gives a = 1 and f = 512,
            // halfway between entries 1 and 2. At 512 points or fewer, f is always zero.
            const int a = (int) ((512LL * i) / size);
            const int f = (int) ((512LL * i) % size);
            const float value = (float) table[a] + (float) f * (float) (table[a + 1] - table[a]) / (float) size;
            // Dividing by 32768 undoes the table's scale.
            twiddles[(size_t) i] = value / 32768.0f;
        }

        // Pass h (span 2h) takes the sine of k * step and the cosine a quarter turn on, for
        // k = 1 ... h - 1; stored at h + k, so every pass's values are contiguous.
        passCos.reset (new float[(size_t) size] ());
        passSin.reset (new float[(size_t) size] ());

        for (int h = 1; h < size; h *= 2)
        {
            // step = size / 2h turns the pass angle 2 pi k / 2h into the table index k * step.
            const int step = size / (2 * h);

            for (int k = 1; k < h; ++k)
            {
                passSin[(size_t) (h + k)] = twiddles[(size_t) (k * step)];
                // cos t = sin(quarter turn - t), so the index is size / 4 - k * step, with size
                // added before % to keep it non-negative; for size 16, h = 4, k = 3: (4 + 16 - 6)
                // % 16 = 14, and the sine at 14/16 turn equals the cosine at 6/16 turn.
                passCos[(size_t) (h + k)] = twiddles[(size_t) ((size / 4 + size - k * step) % size)];
            }
        }
    }
    else
    {
        // Builds the shared large tables now, so realFFT finds them made instead of building them
        // on its first call.
        largeTables (size / 2);
    }
}

void realFFT (FFTPlan& plan, const float* input, float* output, int direction) noexcept
{
    // A plan of size zero returns at once and leaves output as it was.
    if (plan.size == 0)
        return;

    // A direction equal to fftInverse runs the inverse; any other value runs the forward
    // transform.
    if (plan.usesTables())
        realFFTGeneric (plan, input, output, direction == fftInverse);
    else
        realFFTLarge (plan, input, output, direction == fftInverse);
}
