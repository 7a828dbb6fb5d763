#pragma once

#include <juce_core/juce_core.h>

/** Free bytes on the volume that holds a folder, and the room a set of files takes there, as
    the backup, restore and factory data decide whether a staged copy fits beside what is there. */
namespace FreeSpace
{
    juce::int64 getBytesFree (const juce::File& folder);

    /** The whole size of the volume that holds a folder. */
    juce::int64 getVolumeSize (const juce::File& folder);

    /** The volume's cluster size: every file takes a whole number of these. */
    juce::int64 getBlockSize (const juce::File& folder);

    /** The room files of these sizes take on a volume with this cluster size: each rounded up
        to whole clusters, plus a margin for the folders' own entries and the volume's
        bookkeeping. */
    juce::int64 getRoomNeeded (const juce::Array<juce::int64>& fileSizes, juce::int64 blockSize);

    /** Makes every folder report this many free bytes; a negative value restores the real
        figure. For tests. */
    void setForTesting (juce::int64 bytes);

    /** Makes every volume report this size and cluster size; negative values restore the real
        figures. For tests. */
    void setVolumeForTesting (juce::int64 volumeBytes, juce::int64 blockBytes);
}
