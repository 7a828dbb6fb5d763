#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    Reading the WAV file an IR is made from: its samples as the encoder takes them (48 kHz,
    interleaved float frames of one or two channels, padded to irMinimumFrames).

    A source the pedal can take as it is (48 kHz, 32-bit float, mono of at most 20 s or stereo of
    at most 10 s) is read as stored; any other is read with JUCE's WAV reader, cut to the longest
    IR the pedal holds, its first two channels resampled to 48 kHz in memory. A header may
    announce anything: the work and memory follow the frames the file really holds.
*/

/** The samples of an IR's source, ready for prepareIR. */
struct IRSourceSamples
{
    int channels = 0;              ///< 1 or 2
    int frames = 0;                ///< at least irMinimumFrames
    std::vector<float> samples;    ///< frames x channels, interleaved; silence after the source's own
};

/** Where reading a source's time goes, in seconds added up over the sources read. */
struct IRSourceReadTimes
{
    double readSource = 0;   ///< reading the source's samples
    double resample = 0;     ///< resampling them to 48 kHz
    double rawRead = 0;      ///< the float samples: read from a source used as it is, laid out from the converted ones
};

/** How reading a source ended. */
enum class IRSourceResult
{
    read,        ///< the samples hold the source
    refused,     ///< no WAV file that can make an IR: unreadable as audio, a rate no audio file has,
                 ///< a bit depth that cannot be decoded, no frames at all, or a failed conversion
    unreadable   ///< a source used as it is whose sample data could not be found or read
};

/** The longest IR the pedal holds: 20 s with one channel, 10 s with more. */
double getMaxIRSeconds (int channels);

/** Reads a WAV file into an IR's samples. A header that cannot make an IR (not audio, a rate no
    audio file has, a bit depth that cannot be decoded, no frames) is refused before any sample
    is read. Memory the machine refuses for the samples throws std::bad_alloc. When times is
    given, each step adds its time there. */
IRSourceResult readIRSource (const juce::File& wav, IRSourceSamples& result, IRSourceReadTimes* times = nullptr);

/** Simulates a machine that refuses memory: from now on a sample buffer of a source larger than
    this many bytes is refused as an allocation would be. A negative value removes the limit.
    For tests. */
void setIRSourceMemoryLimitForTesting (juce::int64 bytes);
