/*
 * Reports a volume's allocation unit through statvfs on Linux, macOS and BSD, and gives 4096
 * elsewhere, or when the call fails or reports zero.
 */
#include "platform/VolumeBlocks.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <sys/statvfs.h>
#endif

namespace platform
{

juce::int64 getVolumeBlockSize (const juce::File& folder)
{
    constexpr juce::int64 fallback = 4096;

   #if JUCE_LINUX || JUCE_MAC || JUCE_BSD
    // The folder itself may not exist yet: ask the nearest one that does.
    auto existing = folder;

    while (! existing.isDirectory() && existing.getParentDirectory() != existing)
        existing = existing.getParentDirectory();

    struct statvfs info {};

    if (statvfs (existing.getFullPathName().toRawUTF8(), &info) == 0)
    {
        // f_frsize is the unit space is counted in; f_bsize is used when a system leaves it zero.
        const auto size = (juce::int64) (info.f_frsize != 0 ? info.f_frsize : info.f_bsize);

        if (size > 0)
            return size;
    }
   #else
    juce::ignoreUnused (folder);
   #endif

    return fallback;
}

} // namespace platform
