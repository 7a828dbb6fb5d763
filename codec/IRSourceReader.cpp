#include "codec/IRSourceReader.h"

#include "codec/IREncoder.h"
#include "codec/IRResampler.h"
#include "core/StepTimer.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <cstring>
#include <new>

namespace
{
    // No audio file carries a higher rate; a header that claims one is not audio.
    constexpr double maxSourceSampleRate = 768000.0;

    std::atomic<juce::int64> sampleMemoryLimit { -1 };

    // Every sample buffer of a source is sized through here: a refused allocation throws
    // std::bad_alloc (the tests refuse them on purpose).
    void checkSampleMemory (size_t numBytes)
    {
        const auto limit = sampleMemoryLimit.load();

        if (limit >= 0 && (juce::int64) numBytes > limit)
            throw std::bad_alloc();
    }

    // JUCE's WAV reader opens integer samples of any depth up to 32 bits, but decodes only
    // these: reading any other (12- or 20-bit PCM) asserts and decodes nothing.
    bool isDecodableDepth (const juce::AudioFormatReader& reader)
    {
        const auto bits = reader.bitsPerSample;
        return bits == 8 || bits == 16 || bits == 24 || bits == 32;
    }

    // The frames a WAV file really holds: its header may announce any length, but every frame
    // comes from the file, so the work and memory follow the file's size.
    juce::int64 getStoredFrames (const juce::AudioFormatReader& reader, juce::int64 fileSize)
    {
        const auto frameBytes = juce::jmax ((juce::int64) 1, (juce::int64) reader.numChannels * reader.bitsPerSample / 8);
        return juce::jlimit ((juce::int64) 0, reader.lengthInSamples, fileSize / frameBytes);
    }

    // Reads the channel count and the float samples of a WAV file, padding to the minimum IR
    // length. A data chunk that claims more than the file holds is read as far as it goes.
    bool readRawWav (const juce::File& file, IRSourceSamples& wav)
    {
        juce::FileInputStream in (file);

        if (! in.openedOk() || ! in.setPosition (12))
            return false;

        const auto fileSize = in.getTotalLength();
        int channels = -1;

        for (;;)
        {
            char header[8];

            if (in.read (header, 8) != 8)
                return false;

            const auto size = (juce::int64) juce::ByteOrder::littleEndianInt (header + 4);
            const auto bodyStart = in.getPosition();
            const auto next = bodyStart + size + (size & 1);

            if (channels < 0 && std::memcmp (header, "fmt", 3) == 0)
            {
                char body[4] = {};

                if (size < 4 || in.read (body, 4) != 4)
                    return false;

                channels = (int) juce::ByteOrder::littleEndianShort (body + 2);
            }
            else if (channels >= 0 && std::memcmp (header, "dat", 3) == 0)
            {
                if (channels != 1 && channels != 2)
                    return false;

                const auto dataBytes = juce::jmin (size, fileSize - bodyStart);
                const auto storedFrames = (int) juce::jmin ((juce::int64) std::numeric_limits<int>::max() / 2,
                                                            dataBytes / 4 / channels);
                wav.channels = channels;
                wav.frames = juce::jmax (storedFrames, irMinimumFrames);
                checkSampleMemory ((size_t) wav.frames * (size_t) channels * sizeof (float));
                wav.samples.assign ((size_t) wav.frames * (size_t) channels, 0.0f);

                const auto toRead = (size_t) storedFrames * (size_t) channels;
                const auto got = in.read (wav.samples.data(), (int) (toRead * sizeof (float)));

                if (got < 0)
                    return false;

                for (size_t i = 0; i < toRead; ++i)
                    wav.samples[i] = juce::ByteOrder::swapIfBigEndian (wav.samples[i]);

                return true;
            }

            if (next > fileSize || ! in.setPosition (next))
                return false;
        }
    }

    // Converts a source that the pedal cannot take as it is into 48 kHz float samples, from at
    // most the storedFrames that the file holds, laid out as a float WAV's data would be read:
    // interleaved, padded to the minimum IR length.
    bool convertTo48k (juce::AudioFormatReader& reader, juce::int64 storedFrames, IRSourceSamples& wav, IRSourceReadTimes* times)
    {
        const auto channels = (int) juce::jmin (2u, reader.numChannels);
        const auto limit = getMaxIRSeconds ((int) reader.numChannels);
        const auto frames = (int) juce::jmin (storedFrames, (juce::int64) (reader.sampleRate * limit));
        const auto outFrames = juce::jmax (0, getResampledLength (frames, reader.sampleRate));

        juce::AudioBuffer<float> resampled;

        {
            juce::AudioBuffer<float> source;

            {
                const StepTimer timer (times, &IRSourceReadTimes::readSource);
                checkSampleMemory ((size_t) channels * (size_t) juce::jmax (1, frames) * sizeof (float));
                source.setSize (channels, juce::jmax (1, frames));
                source.clear();

                if (frames > 0 && ! reader.read (&source, 0, frames, 0, true, channels > 1))
                    return false;
            }

            const StepTimer timer (times, &IRSourceReadTimes::resample);
            checkSampleMemory ((size_t) channels * (size_t) juce::jmax (1, outFrames) * sizeof (float));
            resampled.setSize (channels, juce::jmax (1, outFrames));
            resampled.clear();

            for (int c = 0; c < channels; ++c)
                if (outFrames > 0 && ! resampleChannelTo48k (source.getReadPointer (c), frames, reader.sampleRate,
                                                             resampled.getWritePointer (c), outFrames))
                    return false;
        }

        const StepTimer timer (times, &IRSourceReadTimes::rawRead);
        wav.channels = channels;
        wav.frames = juce::jmax (outFrames, irMinimumFrames);
        checkSampleMemory ((size_t) wav.frames * (size_t) channels * sizeof (float));
        wav.samples.assign ((size_t) wav.frames * (size_t) channels, 0.0f);

        for (int c = 0; c < channels; ++c)
        {
            const auto* in = resampled.getReadPointer (c);

            for (int i = 0; i < outFrames; ++i)
                wav.samples[(size_t) i * (size_t) channels + (size_t) c] = in[i];
        }

        return true;
    }
}

//==============================================================================
double getMaxIRSeconds (int channels)
{
    return channels == 1 ? 20.0 : 10.0;
}

IRSourceResult readIRSource (const juce::File& file, IRSourceSamples& wav, IRSourceReadTimes* times)
{
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (file.createInputStream().release(), true));

        if (reader == nullptr || reader->numChannels == 0 || ! (reader->sampleRate > 0.0)
             || reader->sampleRate > maxSourceSampleRate || ! isDecodableDepth (*reader))
            return IRSourceResult::refused;

        // A header that leaves no frame to read (the data chunk before "fmt ", none at all, or
        // an empty one) holds no sound to make an IR of.
        const auto storedFrames = getStoredFrames (*reader, file.getSize());

        if (storedFrames == 0)
            return IRSourceResult::refused;

        const auto seconds = (double) storedFrames / reader->sampleRate;
        const auto usable = reader->sampleRate == 48000.0 && reader->usesFloatingPointData && reader->bitsPerSample == 32
                             && (reader->numChannels == 1 || reader->numChannels == 2)
                             && seconds <= getMaxIRSeconds ((int) reader->numChannels);

        // The converted samples go straight on to the encoder: the same floats a float WAV of
        // them would give back, without writing one.
        if (! usable)
            return convertTo48k (*reader, storedFrames, wav, times) ? IRSourceResult::read : IRSourceResult::refused;
    }

    const StepTimer timer (times, &IRSourceReadTimes::rawRead);
    return readRawWav (file, wav) ? IRSourceResult::read : IRSourceResult::unreadable;
}

void setIRSourceMemoryLimitForTesting (juce::int64 bytes)
{
    sampleMemoryLimit = bytes;
}
