#pragma once

#include <juce_core/juce_core.h>

/** Free bytes on the volume that holds a folder, as the backup, restore and factory data
    decide whether a staged copy fits beside what is there. */
namespace FreeSpace
{
    juce::int64 getBytesFree (const juce::File& folder);

    /** Makes every folder report this many free bytes; a negative value restores the real
        figure. For tests. */
    void setForTesting (juce::int64 bytes);
}
