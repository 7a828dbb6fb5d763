#pragma once

#include <juce_core/juce_core.h>

/** The room on the volume that holds a file or folder: the one measure behind the capacity the
    main page shows and the checks of the backup, restore, download and factory data that a
    copy fits beside what is there. A path that does not exist yet is measured on the nearest
    folder above it that does. */
namespace FreeSpace
{
    /** Bytes an ordinary user may still write; 0 when the volume cannot be asked. */
    juce::int64 getBytesFree (const juce::File& folder);

    /** The whole size of the volume that holds a folder; 0 when it cannot be asked. */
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
