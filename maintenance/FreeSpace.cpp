/*
 * Reports a folder's free bytes, volume size and cluster size, each replaced by a test value when
 * one is set, and sizes files in whole clusters plus a margin.
 */
#include "maintenance/FreeSpace.h"

#include "platform/VolumeBlocks.h"

#include <atomic>

namespace
{
    // -1 means no replacement; atomic, so a test may set one while other threads read.
    std::atomic<juce::int64> replacement { -1 };
    std::atomic<juce::int64> volumeReplacement { -1 };
    std::atomic<juce::int64> blockReplacement { -1 };
}

juce::int64 FreeSpace::getBytesFree (const juce::File& folder)
{
    const auto bytes = replacement.load();
    return bytes >= 0 ? bytes : folder.getBytesFreeOnVolume();
}

juce::int64 FreeSpace::getVolumeSize (const juce::File& folder)
{
    const auto bytes = volumeReplacement.load();
    return bytes >= 0 ? bytes : folder.getVolumeTotalSize();
}

juce::int64 FreeSpace::getBlockSize (const juce::File& folder)
{
    const auto bytes = blockReplacement.load();
    // A zero cluster size also counts as unset here.
    return bytes > 0 ? bytes : platform::getVolumeBlockSize (folder);
}

juce::int64 FreeSpace::getRoomNeeded (const juce::Array<juce::int64>& fileSizes, juce::int64 blockSize)
{
    // At least 1, so the division below is never by zero.
    blockSize = juce::jmax ((juce::int64) 1, blockSize);
    juce::int64 room = 0;

    // E.g. 5000 bytes with 4096-byte clusters: (5000 + 4095) / 4096 = 2 clusters, 8192 bytes; a
    // negative size counts as 0.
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
