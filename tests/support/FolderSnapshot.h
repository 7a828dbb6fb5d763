#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <string>

/** Every file and folder under a folder, by path relative to it (folders end with "/"), with
    the bytes of each file: two snapshots are equal exactly when the trees are byte-identical. */
using FolderSnapshot = std::map<juce::String, std::string>;

inline FolderSnapshot snapshotFolder (const juce::File& folder)
{
    FolderSnapshot snapshot;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
    {
        const auto& file = entry.getFile();
        const auto relative = file.getRelativePathFrom (folder);

        if (file.isDirectory())
        {
            snapshot[relative + "/"] = {};
        }
        else
        {
            juce::MemoryBlock data;
            file.loadFileAsData (data);
            snapshot[relative] = data.isEmpty() ? std::string() : std::string (static_cast<const char*> (data.getData()), data.getSize());
        }
    }

    return snapshot;
}

/** Empty when the snapshots are equal; otherwise the paths that differ (without their bytes,
    which would flood a test's output). */
inline juce::String describeDifference (const FolderSnapshot& expected, const FolderSnapshot& actual)
{
    juce::StringArray differences;

    for (const auto& [path, bytes] : expected)
    {
        const auto found = actual.find (path);

        if (found == actual.end())
            differences.add ("missing " + path);
        else if (found->second != bytes)
            differences.add ("changed " + path);
    }

    for (const auto& entry : actual)
        if (expected.find (entry.first) == expected.end())
            differences.add ("added " + entry.first);

    return differences.joinIntoString (", ");
}
