#include "codec/RealFFT.h"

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
        SineTable()
        {
            for (int i = 0; i < 512; ++i)
            {
                const auto v = std::lround (32768.0 * std::sin (2.0 * juce::MathConstants<double>::pi * i / 512.0));
                entries[i] = (juce::int16) juce::jlimit (-32768L, 32767L, v);
            }

            entries[512] = entries[0];
            entries[513] = entries[1];
        }

        juce::int16 entries[514];
    };

    const SineTable& sineTable()
    {
        static const SineTable table;
        return table;
    }

    typedef float Vec4 __attribute__ ((vector_size (16)));

    inline Vec4 load4 (const float* p) noexcept          { Vec4 v; std::memcpy (&v, p, sizeof (v)); return v; }
    inline void store4 (float* p, Vec4 v) noexcept       { std::memcpy (p, &v, sizeof (v)); }

    typedef int IVec4 __attribute__ ((vector_size (16)));

    // Lane by lane: a where the mask is set, else b.
    inline Vec4 select (IVec4 mask, Vec4 a, Vec4 b) noexcept
    {
        return (Vec4) ((mask & (IVec4) a) | (~mask & (IVec4) b));
    }

    // Every butterfly below does exactly the arithmetic of a plain radix-2 loop over the passes
    // (the same twiddle values, the same products and sums in the same order), so the output is
    // the same to the last bit: t = w b, then a + t and a - t, except where k = 0, which takes
    // t = b as it is. Only the order of independent butterflies differs: two passes are done
    // per sweep over the data, four butterflies at a time.
    inline void butterfly (Vec4& ar, Vec4& ai, Vec4& br, Vec4& bi, Vec4 c, Vec4 s) noexcept
    {
        const Vec4 tr = c * br - s * bi;
        const Vec4 ti = s * br + c * bi;
        br = ar - tr;  bi = ai - ti;
        ar = ar + tr;  ai = ai + ti;
    }

    // The same, with lane 0 a k = 0 butterfly.
    inline void butterflyFromZero (Vec4& ar, Vec4& ai, Vec4& br, Vec4& bi, Vec4 c, Vec4 s) noexcept
    {
        const IVec4 first { -1, 0, 0, 0 };
        const Vec4 tr = select (first, br, c * br - s * bi);
        const Vec4 ti = select (first, bi, s * br + c * bi);
        br = ar - tr;  bi = ai - ti;
        ar = ar + tr;  ai = ai + ti;
    }

    // Sizes below 16: the plain loop, on data already in bit-reversed order.
    template <bool inverse>
    void passesPlain (const FFTPlan& plan, float* re, float* im) noexcept
    {
        const int n = plan.size;

        for (int h = 1; h < n; h *= 2)
        {
            const float* pc = plan.passCos.get() + h;
            const float* ps = plan.passSin.get() + h;

            for (int g = 0; g < n; g += 2 * h)
            {
                for (int k = 0; k < h; ++k)
                {
                    const int a = g + k, b = a + h;
                    float tr = re[b], ti = im[b];

                    if (k > 0)
                    {
                        const float c = pc[k];
                        const float s = inverse ? ps[k] : -ps[k];
                        tr = c * re[b] - s * im[b];
                        ti = s * re[b] + c * im[b];
                    }

                    re[b] = re[a] - tr;  im[b] = im[a] - ti;
                    re[a] += tr;         im[a] += ti;
                }
            }
        }
    }

    // The input of the forward transform: real samples, imaginary parts zero.
    struct RealSource
    {
        const float* data;
        Vec4 re (int i) const noexcept    { return load4 (data + i); }
        Vec4 im (int) const noexcept      { return Vec4 {}; }
    };

    // The input of the inverse: N/2 + 1 interleaved bins, the rest their conjugates.
    struct HalfSpectrumSource
    {
        const float* data;
        int n;

        float re1 (int i) const noexcept  { return i <= n / 2 ? data[2 * i] : data[2 * (n - i)]; }
        float im1 (int i) const noexcept  { return i <= n / 2 ? data[2 * i + 1] : -data[2 * (n - i) + 1]; }
        Vec4 re (int i) const noexcept    { return Vec4 { re1 (i), re1 (i + 1), re1 (i + 2), re1 (i + 3) }; }
        Vec4 im (int i) const noexcept    { return Vec4 { im1 (i), im1 (i + 1), im1 (i + 2), im1 (i + 3) }; }
    };

    // The first two passes (spans 2 and 4), reading the input in bit-reversed order. Each lane
    // is one group of four points; lanes 0 to 3 take groups g, g + 2Q, g + Q and g + 3Q (Q a
    // sixteenth of N), whose bit-reversed inputs lie side by side.
    template <bool inverse, typename Source>
    void firstTwoPasses (const FFTPlan& plan, Source src, float* re, float* im) noexcept
    {
        const int n = plan.size, quarter = n / 4, q = n / 16;
        const int* rev = plan.bitReverse.get();
        const Vec4 c = Vec4 {} + plan.passCos[3];
        const Vec4 s = Vec4 {} + (inverse ? plan.passSin[3] : -plan.passSin[3]);

        for (int g = 0; g < q; ++g)
        {
            const int base = rev[4 * g];
            const Vec4 x0r = src.re (base), x0i = src.im (base);
            const Vec4 x1r = src.re (base + 2 * quarter), x1i = src.im (base + 2 * quarter);
            const Vec4 x2r = src.re (base + quarter), x2i = src.im (base + quarter);
            const Vec4 x3r = src.re (base + 3 * quarter), x3i = src.im (base + 3 * quarter);

            Vec4 y0r = x0r + x1r, y0i = x0i + x1i, y1r = x0r - x1r, y1i = x0i - x1i;
            Vec4 y2r = x2r + x3r, y2i = x2i + x3i, y3r = x2r - x3r, y3i = x2i - x3i;

            const Vec4 z0r = y0r + y2r, z0i = y0i + y2i, z2r = y0r - y2r, z2i = y0i - y2i;
            const Vec4 tr = c * y3r - s * y3i;
            const Vec4 ti = s * y3r + c * y3i;
            const Vec4 z3r = y1r - tr, z3i = y1i - ti, z1r = y1r + tr, z1i = y1i + ti;

            const int dest[4] = { 4 * g, 4 * (g + 2 * q), 4 * (g + q), 4 * (g + 3 * q) };

            for (int l = 0; l < 4; ++l)
            {
                store4 (re + dest[l], Vec4 { z0r[l], z1r[l], z2r[l], z3r[l] });
                store4 (im + dest[l], Vec4 { z0i[l], z1i[l], z2i[l], z3i[l] });
            }
        }
    }

    // Passes of span 2h and 4h in one sweep: per k, points k, k + h, k + 2h, k + 3h of a group.
    template <bool inverse>
    void twoPasses (const FFTPlan& plan, float* re, float* im, int h) noexcept
    {
        const int n = plan.size;
        const float* c1 = plan.passCos.get() + h;
        const float* s1 = plan.passSin.get() + h;
        const float* c2 = plan.passCos.get() + 2 * h;
        const float* s2 = plan.passSin.get() + 2 * h;
        const float* c3 = c2 + h;
        const float* s3 = s2 + h;

        for (int g = 0; g < n; g += 4 * h)
        {
            float* r0 = re + g;   float* i0 = im + g;
            float* r1 = r0 + h;   float* i1 = i0 + h;
            float* r2 = r1 + h;   float* i2 = i1 + h;
            float* r3 = r2 + h;   float* i3 = i2 + h;

            for (int k = 0; k < h; k += 4)
            {
                Vec4 x0r = load4 (r0 + k), x0i = load4 (i0 + k);
                Vec4 x1r = load4 (r1 + k), x1i = load4 (i1 + k);
                Vec4 x2r = load4 (r2 + k), x2i = load4 (i2 + k);
                Vec4 x3r = load4 (r3 + k), x3i = load4 (i3 + k);

                const Vec4 w1r = load4 (c1 + k), w1i = inverse ? load4 (s1 + k) : -load4 (s1 + k);
                const Vec4 w2r = load4 (c2 + k), w2i = inverse ? load4 (s2 + k) : -load4 (s2 + k);
                const Vec4 w3r = load4 (c3 + k), w3i = inverse ? load4 (s3 + k) : -load4 (s3 + k);

                if (k == 0)
                {
                    butterflyFromZero (x0r, x0i, x1r, x1i, w1r, w1i);
                    butterflyFromZero (x2r, x2i, x3r, x3i, w1r, w1i);
                    butterflyFromZero (x0r, x0i, x2r, x2i, w2r, w2i);
                }
                else
                {
                    butterfly (x0r, x0i, x1r, x1i, w1r, w1i);
                    butterfly (x2r, x2i, x3r, x3i, w1r, w1i);
                    butterfly (x0r, x0i, x2r, x2i, w2r, w2i);
                }

                butterfly (x1r, x1i, x3r, x3i, w3r, w3i);

                store4 (r0 + k, x0r);  store4 (i0 + k, x0i);
                store4 (r1 + k, x1r);  store4 (i1 + k, x1i);
                store4 (r2 + k, x2r);  store4 (i2 + k, x2i);
                store4 (r3 + k, x3r);  store4 (i3 + k, x3i);
            }
        }
    }

    // The last pass alone (span N) when the passes after the first two are odd in number.
    template <bool inverse>
    void lastPass (const FFTPlan& plan, float* re, float* im) noexcept
    {
        const int h = plan.size / 2;
        const float* c1 = plan.passCos.get() + h;
        const float* s1 = plan.passSin.get() + h;

        for (int k = 0; k < h; k += 4)
        {
            Vec4 ar = load4 (re + k), ai = load4 (im + k);
            Vec4 br = load4 (re + h + k), bi = load4 (im + h + k);
            const Vec4 wr = load4 (c1 + k), wi = inverse ? load4 (s1 + k) : -load4 (s1 + k);

            if (k == 0)
                butterflyFromZero (ar, ai, br, bi, wr, wi);
            else
                butterfly (ar, ai, br, bi, wr, wi);

            store4 (re + k, ar);      store4 (im + k, ai);
            store4 (re + h + k, br);  store4 (im + h + k, bi);
        }
    }

    template <bool inverse, typename Source>
    void complexFFTTable (FFTPlan& plan, Source src) noexcept
    {
        const int n = plan.size;
        float* re = plan.workRe.get();
        float* im = plan.workIm.get();

        if (n < 16)
        {
            const int* rev = plan.bitReverse.get();

            for (int i = 0; i < n; i += 4)
            {
                const Vec4 r = src.re (i), m = src.im (i);

                for (int l = 0; l < 4; ++l)
                {
                    re[rev[i + l]] = r[l];
                    im[rev[i + l]] = m[l];
                }
            }

            passesPlain<inverse> (plan, re, im);
            return;
        }

        firstTwoPasses<inverse> (plan, src, re, im);

        int h = 4;

        for (; 4 * h <= n; h *= 4)
            twoPasses<inverse> (plan, re, im, h);

        if (h < n)
            lastPass<inverse> (plan, re, im);
    }

    void realFFTGeneric (FFTPlan& plan, const float* in, float* out, bool inverse) noexcept
    {
        const int n = plan.size, half = n / 2;
        float* re = plan.workRe.get();
        float* im = plan.workIm.get();

        if (! inverse)
        {
            complexFFTTable<false> (plan, RealSource { in });

            for (int k = 0; k <= half; ++k)
            {
                out[2 * k] = re[k];
                out[2 * k + 1] = im[k];
            }

            out[1] = 0.0f;
            out[n + 1] = 0.0f;
        }
        else
        {
            complexFFTTable<true> (plan, HalfSpectrumSource { in, n });
            const float scale = 1.0f / (float) n;

            for (int i = 0; i < n; ++i)
                out[i] = re[i] * scale;
        }
    }

    //==============================================================================
    // The large sizes: a real transform of N through one complex transform of M = N/2 points
    // (even samples as real parts, odd samples as imaginary parts), split apart afterwards.
    // The complex transform is decimation in time, radix 4 (with a radix-8 first pass when
    // log2 M is odd), on separate real and imaginary arrays, four lanes at a time (eight with
    // AVX); the bit reversal is folded into its first pass. Twiddles are computed in double precision and
    // rounded once.

    struct LargeTables
    {
        explicit LargeTables (int m)
            : points (m)
        {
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
                Pass pass;
                pass.quarter = h;
                pass.offset = twiddles.size();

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
            for (int k = 0; k < m / 2 + 4; ++k)
            {
                splitCos[(size_t) k] = (float) std::cos (twoPi * k / (2.0 * m));
                splitSin[(size_t) k] = (float) std::sin (twoPi * k / (2.0 * m));
            }
        }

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

    const LargeTables& largeTables (int m)
    {
        static std::once_flag flags[16];
        static std::unique_ptr<LargeTables> tables[16];

        int bits = 0;
        while ((1 << bits) < m)
            ++bits;

        std::call_once (flags[bits], [&] { tables[bits] = std::make_unique<LargeTables> (m); });
        return *tables[bits];
    }

    // Four consecutive complex values of the input, as real and imaginary parts.
    struct InterleavedSource
    {
        const float* data;

        void get4 (int j, Vec4& r, Vec4& i) const noexcept
        {
            const Vec4 lo = load4 (data + 2 * j), hi = load4 (data + 2 * j + 4);
            r = __builtin_shufflevector (lo, hi, 0, 2, 4, 6);
            i = __builtin_shufflevector (lo, hi, 1, 3, 5, 7);
        }
    };

    struct SplitSource
    {
        const float* real;
        const float* imag;

        void get4 (int j, Vec4& r, Vec4& i) const noexcept
        {
            r = load4 (real + j);
            i = load4 (imag + j);
        }
    };

    // First pass when log2 M is even: gathers the input in bit-reversed order and runs the
    // first radix-4 butterflies, which need no twiddles. Each lane is one group; lanes 0 to 3
    // take groups g, g + G/2, g + G/4 and g + 3G/4 (G groups), whose bit-reversed inputs lie
    // side by side, so the input is read four values at a time.
    template <bool inverse, typename Source>
    void firstPass (const LargeTables& t, Source src, float* re, float* im) noexcept
    {
        const int m = t.points;
        const int* rev = t.groupReverse.data();
        const int q = m / 4, lanes = q / 4;

        for (int g = 0; g < lanes; ++g)
        {
            const int r = rev[g];
            Vec4 x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i;
            src.get4 (r, x0r, x0i);
            src.get4 (r + 2 * q, x1r, x1i);
            src.get4 (r + q, x2r, x2i);
            src.get4 (r + 3 * q, x3r, x3i);

            const Vec4 s0r = x0r + x1r, s0i = x0i + x1i;
            const Vec4 d0r = x0r - x1r, d0i = x0i - x1i;
            const Vec4 s1r = x2r + x3r, s1i = x2i + x3i;
            const Vec4 d1r = x2r - x3r, d1i = x2i - x3i;

            const Vec4 y0r = s0r + s1r, y0i = s0i + s1i;
            const Vec4 y2r = s0r - s1r, y2i = s0i - s1i;
            Vec4 y1r, y1i, y3r, y3i;

            if (! inverse)
            {
                y1r = d0r + d1i;  y1i = d0i - d1r;
                y3r = d0r - d1i;  y3i = d0i + d1r;
            }
            else
            {
                y1r = d0r - d1i;  y1i = d0i + d1r;
                y3r = d0r + d1i;  y3i = d0i - d1r;
            }

            const int dest[4] = { 4 * g, 4 * (g + 2 * lanes), 4 * (g + lanes), 4 * (g + 3 * lanes) };

            for (int l = 0; l < 4; ++l)
            {
                store4 (re + dest[l], Vec4 { y0r[l], y1r[l], y2r[l], y3r[l] });
                store4 (im + dest[l], Vec4 { y0i[l], y1i[l], y2i[l], y3i[l] });
            }
        }
    }

    // The first pass when log2 M is odd: the radix-2 pass and the radix-4 pass of quarter span 2
    // after it, folded into one radix-8 pass over blocks of 8 outputs. Block b takes the inputs
    // at rev (b) + i M/8, i = 0 to 7, where rev reverses the bits of the block index; each lane
    // is one block, lanes 0 to 3 taking blocks g, g + B/2, g + B/4 and g + 3B/4 (B blocks),
    // whose inputs lie side by side. Every butterfly keeps its arithmetic, twiddles included, so
    // the output is the two passes' to the bit; only the quarter-span-2 pass, which cannot fill
    // a vector on its own, no longer runs one butterfly at a time.
    template <bool inverse, typename Source>
    void firstPassRadix8 (const LargeTables& t, const LargeTables::Pass& pass, Source src, float* re, float* im) noexcept
    {
        const int m = t.points, blocks = m / 8, lanes = blocks / 4;
        const int* rev = t.groupReverse.data();   // over m/2 pairs: entry 4b reverses block b

        const float* w = t.twiddles.data() + pass.offset;   // cos then -sin of W^k, W^2k, W^3k; k = 0, 1
        float w1r[2] = { w[0], w[1] }, w1i[2] = { w[2], w[3] };
        float w2r[2] = { w[4], w[5] }, w2i[2] = { w[6], w[7] };
        float w3r[2] = { w[8], w[9] }, w3i[2] = { w[10], w[11] };

        if (inverse)
        {
            for (int k = 0; k < 2; ++k)
            {
                w1i[k] = -w1i[k]; w2i[k] = -w2i[k]; w3i[k] = -w3i[k];
            }
        }

        for (int g = 0; g < lanes; ++g)
        {
            const int r = rev[4 * g];
            Vec4 xr[8], xi[8];

            for (int i = 0; i < 8; ++i)
                src.get4 (r + i * blocks, xr[i], xi[i]);

            // Radix 2: pair j of the block takes inputs (0, 4), (2, 6), (1, 5), (3, 7).
            constexpr int first[4] = { 0, 2, 1, 3 };
            Vec4 sr[4], si[4], dr[4], di[4];

            for (int j = 0; j < 4; ++j)
            {
                const int a = first[j], b = first[j] + 4;
                sr[j] = xr[a] + xr[b];  si[j] = xi[a] + xi[b];
                dr[j] = xr[a] - xr[b];  di[j] = xi[a] - xi[b];
            }

            // Radix 4 of quarter span 2: k = 0 on the sums, k = 1 on the differences. y[2n + k]
            // is output 2n + k of the block.
            Vec4 yr[8], yi[8];

            for (int k = 0; k < 2; ++k)
            {
                const Vec4* pr = k == 0 ? sr : dr;
                const Vec4* pi = k == 0 ? si : di;
                const Vec4 a0r = pr[0], a0i = pi[0], b1r = pr[1], b1i = pi[1];
                const Vec4 b2r = pr[2], b2i = pi[2], b3r = pr[3], b3i = pi[3];

                const Vec4 t1r = b1r * w2r[k] - b1i * w2i[k], t1i = b1r * w2i[k] + b1i * w2r[k];
                const Vec4 t2r = b2r * w1r[k] - b2i * w1i[k], t2i = b2r * w1i[k] + b2i * w1r[k];
                const Vec4 t3r = b3r * w3r[k] - b3i * w3i[k], t3i = b3r * w3i[k] + b3i * w3r[k];

                const Vec4 s0r = a0r + t1r, s0i = a0i + t1i, d0r = a0r - t1r, d0i = a0i - t1i;
                const Vec4 s1r = t2r + t3r, s1i = t2i + t3i, d1r = t2r - t3r, d1i = t2i - t3i;

                yr[k] = s0r + s1r;      yi[k] = s0i + s1i;
                yr[4 + k] = s0r - s1r;  yi[4 + k] = s0i - s1i;

                if (! inverse)
                {
                    yr[2 + k] = d0r + d1i;  yi[2 + k] = d0i - d1r;
                    yr[6 + k] = d0r - d1i;  yi[6 + k] = d0i + d1r;
                }
                else
                {
                    yr[2 + k] = d0r - d1i;  yi[2 + k] = d0i + d1r;
                    yr[6 + k] = d0r + d1i;  yi[6 + k] = d0i - d1r;
                }
            }

            const int dest[4] = { 8 * g, 8 * (g + 2 * lanes), 8 * (g + lanes), 8 * (g + 3 * lanes) };

            for (int l = 0; l < 4; ++l)
            {
                store4 (re + dest[l],     Vec4 { yr[0][l], yr[1][l], yr[2][l], yr[3][l] });
                store4 (re + dest[l] + 4, Vec4 { yr[4][l], yr[5][l], yr[6][l], yr[7][l] });
                store4 (im + dest[l],     Vec4 { yi[0][l], yi[1][l], yi[2][l], yi[3][l] });
                store4 (im + dest[l] + 4, Vec4 { yi[4][l], yi[5][l], yi[6][l], yi[7][l] });
            }
        }
    }

    template <bool inverse>
    inline void radix4Scalar (float* re, float* im, int a, int h,
                              float w1r, float w1i, float w2r, float w2i, float w3r, float w3i) noexcept
    {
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

    // The vector part of a radix-4 pass (quarter span h at least the lane count), lanes of
    // type V. It takes only pointers, so that it can be inlined into code built for wider
    // vectors than the rest of the file.
    template <typename V, bool inverse>
    __attribute__ ((always_inline)) inline void radix4Groups (int m, int h, const float* w1r, float* re, float* im) noexcept
    {
        constexpr int lanes = (int) (sizeof (V) / sizeof (float));
        const float* w1i = w1r + h;
        const float* w2r = w1i + h;
        const float* w2i = w2r + h;
        const float* w3r = w2i + h;
        const float* w3i = w3r + h;

        for (int g = 0; g < m; g += 4 * h)
        {
            float* r0 = re + g;       float* i0 = im + g;
            float* r1 = r0 + h;       float* i1 = i0 + h;
            float* r2 = r1 + h;       float* i2 = i1 + h;
            float* r3 = r2 + h;       float* i3 = i2 + h;

            for (int k = 0; k < h; k += lanes)
            {
                V c1, c2, c3, s1, s2, s3, a0r, a0i, b1r, b1i, b2r, b2i, b3r, b3i;
                std::memcpy (&c1, w1r + k, sizeof (V));  std::memcpy (&s1, w1i + k, sizeof (V));
                std::memcpy (&c2, w2r + k, sizeof (V));  std::memcpy (&s2, w2i + k, sizeof (V));
                std::memcpy (&c3, w3r + k, sizeof (V));  std::memcpy (&s3, w3i + k, sizeof (V));

                if (inverse)
                {
                    s1 = -s1; s2 = -s2; s3 = -s3;
                }

                std::memcpy (&a0r, r0 + k, sizeof (V));  std::memcpy (&a0i, i0 + k, sizeof (V));
                std::memcpy (&b1r, r1 + k, sizeof (V));  std::memcpy (&b1i, i1 + k, sizeof (V));
                std::memcpy (&b2r, r2 + k, sizeof (V));  std::memcpy (&b2i, i2 + k, sizeof (V));
                std::memcpy (&b3r, r3 + k, sizeof (V));  std::memcpy (&b3i, i3 + k, sizeof (V));

                const V t1r = b1r * c2 - b1i * s2, t1i = b1r * s2 + b1i * c2;
                const V t2r = b2r * c1 - b2i * s1, t2i = b2r * s1 + b2i * c1;
                const V t3r = b3r * c3 - b3i * s3, t3i = b3r * s3 + b3i * c3;

                const V s0r = a0r + t1r, s0i = a0i + t1i, d0r = a0r - t1r, d0i = a0i - t1i;
                const V u1r = t2r + t3r, u1i = t2i + t3i, d1r = t2r - t3r, d1i = t2i - t3i;

                const V y0r = s0r + u1r, y0i = s0i + u1i, y2r = s0r - u1r, y2i = s0i - u1i;
                const V y1r = inverse ? d0r - d1i : d0r + d1i, y1i = inverse ? d0i + d1r : d0i - d1r;
                const V y3r = inverse ? d0r + d1i : d0r - d1i, y3i = inverse ? d0i - d1r : d0i + d1r;

                std::memcpy (r0 + k, &y0r, sizeof (V));  std::memcpy (i0 + k, &y0i, sizeof (V));
                std::memcpy (r1 + k, &y1r, sizeof (V));  std::memcpy (i1 + k, &y1i, sizeof (V));
                std::memcpy (r2 + k, &y2r, sizeof (V));  std::memcpy (i2 + k, &y2i, sizeof (V));
                std::memcpy (r3 + k, &y3r, sizeof (V));  std::memcpy (i3 + k, &y3i, sizeof (V));
            }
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

        if (h < 4)
        {
            for (int g = 0; g < m; g += 4 * h)
                for (int k = 0; k < h; ++k)
                    radix4Scalar<inverse> (re, im, g + k, h, w1r[k], w1i[k], w2r[k], w2i[k], w3r[k], w3i[k]);
            return;
        }

        radix4Groups<Vec4, inverse> (m, h, w1r, re, im);
    }

#if defined (__x86_64__) || defined (__i386__)
    // On processors with AVX the radix-4 passes run eight lanes at a time. The arithmetic is
    // the same, lane by lane, so the results are the same to the bit.
    typedef float Vec8 __attribute__ ((vector_size (32)));

    template <bool inverse>
    __attribute__ ((target ("avx"))) void radix4PassWide (const LargeTables& t, const LargeTables::Pass& pass, float* re, float* im) noexcept
    {
        radix4Groups<Vec8, inverse> (t.points, pass.quarter, t.twiddles.data() + pass.offset, re, im);
    }

    bool hasWideVectors() noexcept
    {
        static const bool avx = __builtin_cpu_supports ("avx");
        return avx;
    }
#endif

    template <bool inverse, typename Source>
    void complexFFTLarge (const LargeTables& t, Source source, float* re, float* im) noexcept
    {
        // With log2 M odd, the radix-2 pass and the first radix-4 pass run as one.
        size_t next = 0;

        if (t.log2Points % 2 != 0)
            firstPassRadix8<inverse> (t, t.passes[next++], source, re, im);
        else
            firstPass<inverse> (t, source, re, im);

       #if defined (__x86_64__) || defined (__i386__)
        if (hasWideVectors())
        {
            for (; next < t.passes.size(); ++next)
            {
                if (t.passes[next].quarter >= 8)
                    radix4PassWide<inverse> (t, t.passes[next], re, im);
                else
                    radix4Pass<inverse> (t, t.passes[next], re, im);
            }

            return;
        }
       #endif

        for (; next < t.passes.size(); ++next)
            radix4Pass<inverse> (t, t.passes[next], re, im);
    }

    void realFFTLarge (FFTPlan& plan, const float* in, float* out, bool inverse) noexcept
    {
        const int m = plan.size / 2;
        const auto& t = largeTables (m);
        float* re = plan.workRe.get();
        float* im = plan.workIm.get();
        const float* wc = t.splitCos.data();
        const float* ws = t.splitSin.data();

        if (! inverse)
        {
            complexFFTLarge<false> (t, InterleavedSource { in }, re, im);

            // X[k] = E[k] + e^(-2 pi i k / N) O[k], and X[m - k] = conj (E[k] - e^(-2 pi i k / N) O[k]).
            out[0] = re[0] + im[0];
            out[1] = 0.0f;
            out[2 * m] = re[0] - im[0];
            out[2 * m + 1] = 0.0f;

            // Four k at a time; the mirrored bins m - k run downwards. At k = m/2 both stores
            // reach the same bin, the mirrored one last, as one k at a time would.
            for (int k = 1; k <= m / 2; k += 4)
            {
                const Vec4 ar = load4 (re + k), ai = load4 (im + k);
                const Vec4 mr = load4 (re + m - k - 3), mi = load4 (im + m - k - 3);
                const Vec4 br = __builtin_shufflevector (mr, mr, 3, 2, 1, 0);
                const Vec4 bi = -__builtin_shufflevector (mi, mi, 3, 2, 1, 0);
                const Vec4 er = 0.5f * (ar + br), ei = 0.5f * (ai + bi);
                const Vec4 or_ = 0.5f * (ai - bi), oi = -0.5f * (ar - br);
                const Vec4 c = load4 (wc + k), s = load4 (ws + k);
                const Vec4 tr = or_ * c + oi * s, ti = oi * c - or_ * s;

                const Vec4 xr = er + tr, xi = ei + ti;
                const Vec4 yr = er - tr, yi = -(ei - ti);

                store4 (out + 2 * k, __builtin_shufflevector (xr, xi, 0, 4, 1, 5));
                store4 (out + 2 * k + 4, __builtin_shufflevector (xr, xi, 2, 6, 3, 7));
                store4 (out + 2 * (m - k - 3), __builtin_shufflevector (yr, yi, 3, 7, 2, 6));
                store4 (out + 2 * (m - k - 3) + 4, __builtin_shufflevector (yr, yi, 1, 5, 0, 4));
            }
        }
        else
        {
            // Z[k] = E[k] + i O[k], E and O the transforms of the even and odd samples, scaled by
            // 1/N here so that the complex transform needs no scaling of its own.
            float* zr = plan.workRe.get() + m;
            float* zi = plan.workIm.get() + m;
            const float scale = 1.0f / (float) plan.size;

            zr[0] = (in[0] + in[2 * m]) * scale;
            zi[0] = (in[0] - in[2 * m]) * scale;

            for (int k = 1; k <= m / 2; ++k)
            {
                const float ar = in[2 * k], ai = in[2 * k + 1];
                const float br = in[2 * (m - k)], bi = -in[2 * (m - k) + 1];
                const float er = (ar + br) * scale, ei = (ai + bi) * scale;
                const float dr = (ar - br) * scale, di = (ai - bi) * scale;
                const float c = wc[k], s = ws[k];
                const float or_ = dr * c - di * s, oi = dr * s + di * c;

                zr[k] = er - oi;      zi[k] = ei + or_;
                zr[m - k] = er + oi;  zi[m - k] = or_ - ei;
            }

            complexFFTLarge<true> (t, SplitSource { zr, zi }, re, im);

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
    int bits = 2;
    while ((1 << bits) < newSize && bits < 15)
        ++bits;

    size = 1 << bits;
    log2Size = bits;
    workRe.reset (new float[(size_t) size] ());
    workIm.reset (new float[(size_t) size] ());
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
            const int a = (int) ((512LL * i) / size);
            const int f = (int) ((512LL * i) % size);
            const float value = (float) table[a] + (float) f * (float) (table[a + 1] - table[a]) / (float) size;
            twiddles[(size_t) i] = value / 32768.0f;
        }

        // Pass h (span 2h) takes the sine of k * step and the cosine a quarter turn on, for
        // k = 1 ... h - 1; stored at h + k, so every pass's values are contiguous.
        passCos.reset (new float[(size_t) size] ());
        passSin.reset (new float[(size_t) size] ());

        for (int h = 1; h < size; h *= 2)
        {
            const int step = size / (2 * h);

            for (int k = 1; k < h; ++k)
            {
                passSin[(size_t) (h + k)] = twiddles[(size_t) (k * step)];
                passCos[(size_t) (h + k)] = twiddles[(size_t) ((size / 4 + size - k * step) % size)];
            }
        }
    }
    else
    {
        largeTables (size / 2);
    }
}

void realFFT (FFTPlan& plan, const float* input, float* output, int direction) noexcept
{
    if (plan.size == 0)
        return;

    if (plan.usesTables())
        realFFTGeneric (plan, input, output, direction == fftInverse);
    else
        realFFTLarge (plan, input, output, direction == fftInverse);
}
