/*
 * Provides a fake audio output that pulls audio from its callback on its own thread at a paced
 * rate, and a device manager that offers only that device. All devices share one process-wide
 * Record of frames played, peak level, open counts, speed and hold point. TestAudioOutput sets
 * speed and hold, installs the manager maker for platform code and reads the counters. The device
 * thread calls the callback under callbackLock, so start() and stop() never swap it during a call,
 * and it stops pulling at the hold point until the hold is cleared.
 */
#include "support/TestAudioDevice.h"

#include "platform/AudioOutput.h"

#include <cmath>

namespace
{
    // Atomics, because the device thread writes these fields while tests read them from their own
    // threads.
    struct Record
    {
        std::atomic<juce::int64> frames { 0 };
        std::atomic<float> peak { 0.0f };
        std::atomic<int> openDevices { 0 };
        std::atomic<int> opens { 0 };
        std::atomic<double> speed { 1.0 };
        std::atomic<juce::int64> holdAtFrame { -1 };   ///< -1: no hold
    };

    // A function-local static, built on first use and shared by every device and TestAudioOutput,
    // so the counts carry across instances until reset().
    Record& record()
    {
        static Record r;
        return r;
    }

    //==============================================================================
    class TestAudioDevice : public juce::AudioIODevice,
                            private juce::Thread
    {
    public:
        TestAudioDevice()
            : juce::AudioIODevice (TestAudioOutput::deviceName, "Test output"),
              juce::Thread ("Test audio device")
        {
        }

        ~TestAudioDevice() override
        {
            // close() detaches the callback and stops the thread before the members are destroyed.
            close();
        }

        juce::StringArray getOutputChannelNames() override      { return { "Left", "Right" }; }
        juce::StringArray getInputChannelNames() override       { return {}; }
        juce::Array<double> getAvailableSampleRates() override  { return { TestAudioOutput::sampleRate }; }
        juce::Array<int> getAvailableBufferSizes() override     { return { TestAudioOutput::blockSize }; }
        int getDefaultBufferSize() override                     { return TestAudioOutput::blockSize; }

        juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override
        {
            // Only a change from closed to open is counted, so opening an already open device adds
            // nothing to opens or openDevices.
            if (! opened)
            {
                opened = true;
                ++record().openDevices;
                ++record().opens;
            }

            startThread();
            return {};
        }

        void close() override
        {
            // stop() comes first, so the callback receives audioDeviceStopped before the thread is
            // asked to exit, with a wait of up to 2000 ms.
            stop();
            stopThread (2000);

            if (opened)
            {
                opened = false;
                --record().openDevices;
            }
        }

        bool isOpen() override                                  { return opened; }

        void start (juce::AudioIODeviceCallback* newCallback) override
        {
            if (newCallback == nullptr)
                return;

            // The callback is prepared before it is installed, so the thread never calls it
            // unprepared.
            newCallback->audioDeviceAboutToStart (this);
            const juce::ScopedLock sl (callbackLock);
            callback = newCallback;
        }

        void stop() override
        {
            juce::AudioIODeviceCallback* old = nullptr;

            {
                // Taking callbackLock waits for any callback in progress; audioDeviceStopped is
                // then called outside the lock.
                const juce::ScopedLock sl (callbackLock);
                std::swap (old, callback);
            }

            if (old != nullptr)
                old->audioDeviceStopped();
        }

        bool isPlaying() override                               { const juce::ScopedLock sl (callbackLock); return callback != nullptr; }
        juce::String getLastError() override                    { return {}; }
        int getCurrentBufferSizeSamples() override              { return TestAudioOutput::blockSize; }
        double getCurrentSampleRate() override                  { return TestAudioOutput::sampleRate; }
        int getCurrentBitDepth() override                       { return 32; }
        juce::BigInteger getActiveOutputChannels() const override { juce::BigInteger b; b.setRange (0, 2, true); return b; }
        juce::BigInteger getActiveInputChannels() const override  { return {}; }
        int getOutputLatencyInSamples() override                { return 0; }
        int getInputLatencyInSamples() override                 { return 0; }

    private:
        void run() override
        {
            juce::AudioBuffer<float> buffer (2, TestAudioOutput::blockSize);
            auto start = juce::Time::getMillisecondCounterHiRes();
            auto speed = record().speed.load();
            juce::int64 blocks = 0;

            while (! threadShouldExit())
            {
                buffer.clear();

                // Held: no callback until the hold ends; the pace then counts from that moment.
                if (const auto holdAt = record().holdAtFrame.load(); holdAt >= 0 && record().frames >= holdAt)
                {
                    // Frames advance in whole blocks, so with 512-frame blocks a hold at frame
                    // 1000 stops after 1024 frames. The thread rechecks every 2 ms while held.
                    wait (2);
                    start = juce::Time::getMillisecondCounterHiRes();
                    blocks = 0;
                    continue;
                }

                {
                    const juce::ScopedLock sl (callbackLock);

                    // Without a callback nothing is counted, but the loop keeps its pace.
                    if (callback != nullptr)
                    {
                        const juce::AudioIODeviceCallbackContext context;
                        callback->audioDeviceIOCallbackWithContext (nullptr, 0, buffer.getArrayOfWritePointers(), 2,
                                                                    TestAudioOutput::blockSize, context);
                        auto& r = record();
                        r.frames += TestAudioOutput::blockSize;
                        const auto level = juce::jmax (buffer.getMagnitude (0, 0, TestAudioOutput::blockSize),
                                                       buffer.getMagnitude (1, 0, TestAudioOutput::blockSize));

                        // Raises peak to the largest level seen: a failed exchange reloads seen,
                        // and the loop ends once level is no longer above it.
                        for (auto seen = r.peak.load(); level > seen && ! r.peak.compare_exchange_weak (seen, level);)
                            ;
                    }
                }

                ++blocks;
                auto now = juce::Time::getMillisecondCounterHiRes();

                // A new pace counts from now, or the blocks already played would be due anew.
                if (const auto newSpeed = record().speed.load(); newSpeed != speed)
                {
                    speed = newSpeed;
                    start = now;
                    // Restarting at 1 counts the block just played at the new pace.
                    blocks = 1;
                }

                // Block number blocks falls due that many block durations after start, with the
                // durations divided by speed. With 512-frame blocks at 48000 Hz, block 10 is due
                // about 106.7 ms after start at speed 1, or about 26.7 ms at speed 4.
                const auto due = start + 1000.0 * (double) blocks * TestAudioOutput::blockSize
                                           / (TestAudioOutput::sampleRate * speed);

                // When behind schedule it does not wait, so late blocks play back to back until
                // the thread catches up.
                if (due > now)
                    wait ((int) std::ceil (due - now));
            }
        }

        juce::CriticalSection callbackLock;
        juce::AudioIODeviceCallback* callback = nullptr;
        bool opened = false;
    };

    //==============================================================================
    class TestAudioDeviceType : public juce::AudioIODeviceType
    {
    public:
        TestAudioDeviceType() : juce::AudioIODeviceType ("Test output") {}

        void scanForDevices() override {}
        juce::StringArray getDeviceNames (bool) const override         { return { TestAudioOutput::deviceName }; }
        int getDefaultDeviceIndex (bool) const override                { return 0; }
        // Any device maps to index 0, since only one name is offered.
        int getIndexOfDevice (juce::AudioIODevice* d, bool) const override { return d != nullptr ? 0 : -1; }
        bool hasSeparateInputsAndOutputs() const override              { return false; }

        juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override
        {
            // A match on either name gives a device; any other name gives null.
            if (outputName == TestAudioOutput::deviceName || inputName == TestAudioOutput::deviceName)
                return new TestAudioDevice();

            return nullptr;
        }
    };

    class TestDeviceManager : public juce::AudioDeviceManager
    {
    public:
        void createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types) override
        {
            // Overridden so that the manager offers only the test type.
            types.add (new TestAudioDeviceType());
        }
    };
}

//==============================================================================
TestAudioOutput::TestAudioOutput (double speed)
{
    // A speed of zero or below falls back to 1.
    record().speed = speed > 0.0 ? speed : 1.0;
    reset();
    platform::setAudioDeviceManagerMakerForTesting ([] { return std::make_unique<TestDeviceManager>(); });
}

void TestAudioOutput::playFor (double seconds)
{
    // The hold is measured from the frames already played, and negative durations clamp to 0,
    // which holds at once. At 48000 Hz, playFor (0.5) from frame 96000 holds at 120000.
    record().holdAtFrame = record().frames + juce::jmax ((juce::int64) 0, (juce::int64) std::llround (seconds * sampleRate));
}

void TestAudioOutput::resume()
{
    record().holdAtFrame = -1;
}

TestAudioOutput::~TestAudioOutput()
{
    platform::setAudioDeviceManagerMakerForTesting ({});
}

juce::int64 TestAudioOutput::getFramesReceived() const   { return record().frames; }
float TestAudioOutput::getPeak() const                    { return record().peak; }
bool TestAudioOutput::isDeviceOpen() const                { return record().openDevices > 0; }
int TestAudioOutput::getOpenCount() const                 { return record().opens; }

void TestAudioOutput::reset()
{
    // speed and openDevices are left as they are, so a device still open keeps isDeviceOpen()
    // true.
    record().frames = 0;
    record().holdAtFrame = -1;
    record().peak = 0.0f;
    record().opens = 0;
}
