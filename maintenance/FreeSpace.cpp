#include "maintenance/FreeSpace.h"

#include <atomic>

namespace
{
    std::atomic<juce::int64> replacement { -1 };
}

juce::int64 FreeSpace::getBytesFree (const juce::File& folder)
{
    const auto bytes = replacement.load();
    return bytes >= 0 ? bytes : folder.getBytesFreeOnVolume();
}

void FreeSpace::setForTesting (juce::int64 bytes)
{
    replacement = bytes;
}
