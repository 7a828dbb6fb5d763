#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

/**
    The IR page's player: JUCE's transport, which also tells the rate its audio device runs
    at (0 until a device has prepared it). Positions are read and set in that rate's samples.
*/
class PreviewTransport : public juce::AudioTransportSource
{
public:
    PreviewTransport() = default;

    void prepareToPlay (int samplesPerBlockExpected, double newSampleRate) override
    {
        deviceRate = newSampleRate;
        juce::AudioTransportSource::prepareToPlay (samplesPerBlockExpected, newSampleRate);
    }

    /** The rate the audio device prepared the transport for; 0 before any device did. */
    double getSampleRate() const noexcept      { return deviceRate; }

    /** Where the next block starts, in seconds; 0 while the rate is not known. */
    double getPositionSeconds() const
    {
        const auto rate = getSampleRate();
        return rate > 0.0 ? (double) getNextReadPosition() / rate : 0.0;
    }

private:
    std::atomic<double> deviceRate { 0.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PreviewTransport)
};
