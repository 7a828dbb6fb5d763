#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <memory>

namespace platform
{

/** Makes the audio device manager a page plays sound through. */
using AudioDeviceManagerMaker = std::function<std::unique_ptr<juce::AudioDeviceManager>()>;

/** A new audio device manager: the framework's own (ALSA on Linux), unless a test has put its
    own maker in place. Machines without a sound card get a manager that opens nothing; the
    page still works, silently. */
std::unique_ptr<juce::AudioDeviceManager> createAudioDeviceManager();

/** Puts a maker in place of the framework's manager; an empty one restores it. For tests. */
void setAudioDeviceManagerMakerForTesting (AudioDeviceManagerMaker maker);

} // namespace platform
