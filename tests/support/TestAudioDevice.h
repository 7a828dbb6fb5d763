#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

/**
    A sound card for tests. While a TestAudioOutput lives, every audio device manager the
    program makes through platform::createAudioDeviceManager knows one device type, "Test
    output", with one stereo output device at 48 kHz and fixed blocks. Opened, the device calls
    its audio callback from a thread of its own block after block at wall-clock pace (or
    faster), and records how many frames it was given and the loudest sample.

    Because it keeps calling back while it is open, AudioTransportSource::stop (which waits for
    the audio thread to notice) returns within a block, as it does with a real sound card.
*/
class TestAudioOutput
{
public:
    /** speed 1 plays at wall-clock pace; 2 twice as fast, and so on. */
    explicit TestAudioOutput (double speed = 1.0);
    ~TestAudioOutput();

    /** Lets an open device play this many more seconds of sound and then hold: it calls back
        no more until resume() (or a later playFor). A test that must see each stage of a
        playing sound holds it there, whatever the machine's pace. While it holds, a stop of the
        transport it plays waits for it in vain (a second): resume before stopping. */
    void playFor (double seconds);

    /** Ends a hold: the device calls back again at its pace. */
    void resume();

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 480;
    static constexpr const char* deviceName = "Test output device";

    /** Frames the device has pulled from its callback since the last reset. */
    juce::int64 getFramesReceived() const;

    /** The largest absolute sample value received since the last reset. */
    float getPeak() const;

    /** Whether a test device is open now, and how often one was opened since the last reset. */
    bool isDeviceOpen() const;
    int getOpenCount() const;

    /** Forgets the frames, the peak and the open count. */
    void reset();

    JUCE_DECLARE_NON_COPYABLE (TestAudioOutput)
};
