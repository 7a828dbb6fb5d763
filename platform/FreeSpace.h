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

    /** The volume's whole size in bytes; 0 when it cannot be asked. Never replaced for tests. */
    juce::int64 getBytesTotal (const juce::File& folder);

    /** Makes every folder report this many free bytes; a negative value restores the real
        figure. For tests. */
    void setForTesting (juce::int64 bytes);
}
