/*
 * Hands out audio device managers: a test's maker when one is set, otherwise a new framework
 * manager; the maker lives in a function-local static.
 */
#include "platform/AudioOutput.h"

namespace platform
{

namespace
{
    AudioDeviceManagerMaker& testMaker()
    {
        static AudioDeviceManagerMaker maker;
        return maker;
    }
}

std::unique_ptr<juce::AudioDeviceManager> createAudioDeviceManager()
{
    if (auto& maker = testMaker())
        return maker();

    return std::make_unique<juce::AudioDeviceManager>();
}

void setAudioDeviceManagerMakerForTesting (AudioDeviceManagerMaker maker)
{
    testMaker() = std::move (maker);
}

} // namespace platform
