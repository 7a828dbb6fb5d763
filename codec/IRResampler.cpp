#include "codec/IRResampler.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <vector>

int getResampledLength (int inputLength, double sourceRate)
{
    if (sourceRate == 48000.0)
        return inputLength;

    const auto length = (float) inputLength * 48000.0f / (float) sourceRate;
    return std::isfinite (length) && length > 0.0f ? (int) length : 0;
}

bool resampleChannelTo48k (const float* input, int inputLength, double sourceRate, float* output, int outputLength)
{
    std::fill (output, output + outputLength, 0.0f);

    if (sourceRate == 48000.0)
    {
        std::copy (input, input + juce::jmin (inputLength, outputLength), output);
        return true;
    }

    if (! (sourceRate > 0.0) || inputLength <= 0 || outputLength <= 0)
        return false;

    soxr_error_t error = nullptr;
    const auto io = soxr_io_spec (SOXR_FLOAT64_I, SOXR_FLOAT64_I);
    const auto quality = soxr_quality_spec (SOXR_VHQ, 0);
    auto* resampler = soxr_create (sourceRate, 48000.0, 1, &error, &io, &quality, nullptr);

    if (resampler == nullptr || error != nullptr)
    {
        soxr_delete (resampler);
        return false;
    }

    std::vector<double> in (input, input + inputLength);
    std::vector<double> out ((size_t) outputLength);

    size_t consumed = 0, produced = 0;

    // The resampler keeps whatever output a call cannot hand back in a buffer that it grows
    // by reallocation; asking for a few blocks at a time keeps that buffer small however long
    // the IR (a whole 20 s IR in one call costs seconds in reallocations alone).
    constexpr size_t block = 16384;

    // Feed the whole input, then drain the resampler's end of input until L samples are out.
    while (consumed < in.size() && produced < out.size() && error == nullptr)
    {
        size_t inDone = 0, outDone = 0;
        error = soxr_process (resampler, in.data() + consumed, std::min (block, in.size() - consumed), &inDone,
                              out.data() + produced, std::min (4 * block, out.size() - produced), &outDone);
        consumed += inDone;
        produced += outDone;

        if (inDone == 0 && outDone == 0)
            break;
    }

    while (produced < out.size() && error == nullptr)
    {
        size_t outDone = 0;
        error = soxr_process (resampler, nullptr, 0, nullptr, out.data() + produced, std::min (4 * block, out.size() - produced), &outDone);
        produced += outDone;

        if (outDone == 0)
            break;
    }

    soxr_delete (resampler);

    for (size_t i = 0; i < produced; ++i)
        output[i] = (float) out[i];

    return error == nullptr;
}
