#include "platform/FreeSpace.h"

#include <atomic>

#include <sys/statvfs.h>

namespace
{
    std::atomic<juce::int64> replacement { -1 };

    bool measure (const juce::File& path, struct statvfs& info)
    {
        auto folder = path;

        while (! folder.isDirectory() && folder.getParentDirectory() != folder)
            folder = folder.getParentDirectory();

        return ::statvfs (folder.getFullPathName().toRawUTF8(), &info) == 0;
    }
}

juce::int64 FreeSpace::getBytesFree (const juce::File& folder)
{
    if (const auto bytes = replacement.load(); bytes >= 0)
        return bytes;

    struct statvfs info {};
    return measure (folder, info) ? (juce::int64) info.f_frsize * (juce::int64) info.f_bavail : 0;
}

juce::int64 FreeSpace::getBytesTotal (const juce::File& folder)
{
    struct statvfs info {};
    return measure (folder, info) ? (juce::int64) info.f_frsize * (juce::int64) info.f_blocks : 0;
}

void FreeSpace::setForTesting (juce::int64 bytes)
{
    replacement = bytes;
}
