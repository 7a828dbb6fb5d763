#include <gtest/gtest.h>

#include "codec/RealFFT.h"

#include <cstring>
#include <utility>

namespace
{
    // FNV-1a over the bit patterns of the values, continuing from hash: any change of any bit shows.
    juce::uint64 digestOf (const std::vector<float>& values, juce::uint64 hash = 14695981039346656037ull)
    {
        for (auto v : values)
        {
            juce::uint32 bits;
            std::memcpy (&bits, &v, 4);

            for (int b = 0; b < 4; ++b)
            {
                hash ^= (bits >> (8 * b)) & 0xFF;
                hash *= 1099511628211ull;
            }
        }

        return hash;
    }

    // A fixed input that does not depend on any library's random generator. With padded set, the
    // second half is zero, as in a stage's partitions, and a few samples are negative zeros.
    std::vector<float> fixedInput (int count, juce::uint32 seed, bool padded)
    {
        std::vector<float> x ((size_t) count);

        for (auto& v : x)
        {
            seed = seed * 1664525u + 1013904223u;
            v = (float) ((double) (seed >> 8) / (double) (1u << 24) * 2.0 - 1.0);
        }

        if (padded)
        {
            std::fill (x.begin() + count / 2, x.end(), 0.0f);

            for (int i = 1; i < count / 2; i += 7)
                x[(size_t) i] = -0.0f;
        }

        return x;
    }

    // Digests of the forward outputs of two fixed inputs (one full, one half zero) and of the
    // inverse outputs of those spectra, at one size.
    std::pair<juce::uint64, juce::uint64> digestsAt (int size)
    {
        FFTPlan plan (size);
        juce::uint64 forward = 14695981039346656037ull, inverse = forward;

        for (bool padded : { false, true })
        {
            const auto input = fixedInput (size, (juce::uint32) size, padded);
            std::vector<float> spectrum ((size_t) size + 2), back ((size_t) size);

            realFFT (plan, input.data(), spectrum.data(), fftForward);
            realFFT (plan, spectrum.data(), back.data(), fftInverse);
            forward = digestOf (spectrum, forward);
            inverse = digestOf (back, inverse);
        }

        return { forward, inverse };
    }

    struct DigestCase { int size; juce::uint64 forward, inverse; };

    template <size_t n>
    void expectSameBits (const DigestCase (&cases)[n])
    {
        for (const auto& c : cases)
        {
            const auto [forward, inverse] = digestsAt (c.size);
            EXPECT_EQ (forward, c.forward) << c.size << " forward: 0x" << std::hex << forward;
            EXPECT_EQ (inverse, c.inverse) << c.size << " inverse: 0x" << std::hex << inverse;
        }
    }
}

TEST (RealFFT, TableDrivenSizesGiveTheSameBitsAsEver)
{
    // The table-driven sizes define the small stages' spectra on the pedal: their output may
    // never change by a single bit, however the transform is made faster. Digests of the forward
    // outputs of two fixed inputs (one full, one half zero) and of the inverse outputs of those
    // spectra, at each size.
    const DigestCase cases[] = {
        {     4, 0x17e8cccca6ed9202ull, 0x81cb41ead986e4c6ull },
        {     8, 0x084dc0893c321b24ull, 0x8ae3d14c723e4ca6ull },
        {    16, 0x17374fa431f61fc7ull, 0x5e751954969fe7e6ull },
        {    32, 0xc38417957d96c56aull, 0xcd57159b81dcd062ull },
        {    64, 0x7688bc5cb2fcef39ull, 0xaa862a5b9bdfa80aull },
        {   128, 0xac47f9613f4d9421ull, 0x00e176f9db0196faull },
        {   256, 0xbc1852f7de39360full, 0x2054f4e19e108d62ull },
        {   512, 0x46ead15e7cd66874ull, 0x7abad8938b1339d6ull },
        {  1024, 0x462f0d86e177993aull, 0x408a6f8a84f79fc0ull },
        {  2048, 0x81d780b2b02eb54bull, 0xa31cda9c564dfbafull },
        {  4096, 0xf8fbe5b33be37fedull, 0xaa1ba5b562fd5e94ull },
    };

    expectSameBits (cases);
}

TEST (RealFFT, LargeSizesGiveTheSameBitsAsEver)
{
    // The large sizes hold stage 3 and the preview decode: a faster pass order may not move a
    // single bit of their output either. Same fixed inputs and digests as above.
    const DigestCase cases[] = {
        {  8192, 0x8150399c7e159e20ull, 0x67cc70ab174afefbull },
        { 16384, 0x2b28a287257badf8ull, 0xe8734ca3bbffa6d8ull },
        { 32768, 0x7384c1c585434e4full, 0x910f8722a25a2f7eull },
    };

    expectSameBits (cases);
}
