#pragma once

#include <juce_core/juce_core.h>

namespace platform
{

/** The size of the allocation unit (cluster) of the volume that holds a folder: every file on it
    takes a whole number of these. 4096 when the system does not say. */
juce::int64 getVolumeBlockSize (const juce::File& folder);

} // namespace platform
