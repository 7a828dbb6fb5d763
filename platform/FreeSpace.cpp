/*
 * Reports how much room a volume has and how much a set of files would need on it, by asking
 * statvfs about the nearest existing folder at or above a path. Each of the free-space,
 * volume-size and cluster-size measures can be replaced process-wide by a value set for tests.
 * These values are held in atomics that the getters read on every call.
 */
#include "platform/FreeSpace.h"

#include "platform/VolumeBlocks.h"

#include <atomic>

#include <sys/statvfs.h>

namespace
{
    // -1 means no replacement; any value of zero or more is returned as is.
    std::atomic<juce::int64> replacement { -1 };
    std::atomic<juce::int64> volumeReplacement { -1 };
    std::atomic<juce::int64> blockReplacement { -1 };

    bool measure (const juce::File& path, struct statvfs& info)
    {
        auto folder = path;

        // Climbs to the first existing folder and stops at the root, whose parent is itself.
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
    // f_bavail counts the blocks left to unprivileged users, each f_frsize bytes.
    return measure (folder, info) ? (juce::int64) info.f_frsize * (juce::int64) info.f_bavail : 0;
}

juce::int64 FreeSpace::getVolumeSize (const juce::File& folder)
{
    if (const auto bytes = volumeReplacement.load(); bytes >= 0)
        return bytes;

    struct statvfs info {};
    return measure (folder, info) ? (juce::int64) info.f_frsize * (juce::int64) info.f_blocks : 0;
}

juce::int64 FreeSpace::getBlockSize (const juce::File& folder)
{
    const auto bytes = blockReplacement.load();
    // Unlike the byte replacements, zero also falls through to the real measure.
    return bytes > 0 ? bytes : platform::getVolumeBlockSize (folder);
}

juce::int64 FreeSpace::getRoomNeeded (const juce::Array<juce::int64>& fileSizes, juce::int64 blockSize)
{
    // The clamp keeps a zero or negative cluster size from dividing by zero.
    blockSize = juce::jmax ((juce::int64) 1, blockSize);
    juce::int64 room = 0;

    for (const auto size : fileSizes)
        room += (juce::jmax ((juce::int64) 0, size) + blockSize - 1) / blockSize * blockSize;

    // Folder entries grow by clusters too, and a nearly full FAT volume slows and fails writes
    // the byte count does not foresee.
    return room + juce::jmax ((juce::int64) 1 << 20, 16 * blockSize);
}

void FreeSpace::setForTesting (juce::int64 bytes)
{
    replacement = bytes;
}

void FreeSpace::setVolumeForTesting (juce::int64 volumeBytes, juce::int64 blockBytes)
{
    volumeReplacement = volumeBytes;
    blockReplacement = blockBytes;
}
