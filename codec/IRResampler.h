#pragma once

#include <juce_core/juce_core.h>

/**
    Converts one channel of IR audio to 48 kHz with libsoxr (double precision, very high
    quality), one resampler per channel.

    outputLength samples are kept from the start of the output, the resampler being drained at
    the end of the input; what it does not give stays 0. Input at 48 kHz is copied unchanged.
*/
bool resampleChannelTo48k (const float* input, int inputLength, double sourceRate, float* output, int outputLength);

/** The output length for inputLength frames at sourceRate: trunc(m x 48000 / rate), computed in
    single precision as the pedal's own tools do. */
int getResampledLength (int inputLength, double sourceRate);
