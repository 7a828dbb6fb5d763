/*
 * Helpers for naming IR files that compare names through lowercase keys; firstFreeFile combines a
 * base name with a NameSet to number duplicates.
 */
#include "irs/IRFileNames.h"

#include "core/FileNameRule.h"

namespace IRFileNames
{

bool isRefusedName (const juce::String& baseName)
{
    return baseName.startsWithChar ('.') || hasForbiddenFileNameCharacter (baseName);
}

juce::String cutBaseName (const juce::String& baseName)
{
    // "ConcertHallLarge01" becomes "ConcertHallLarg".
    return baseName.length() > maxBaseNameLength ? baseName.substring (0, maxBaseNameLength) : baseName;
}

bool sameName (const juce::String& a, const juce::String& b)
{
    // Both sides are lowercased, so "Hall.hrir" and "hall.HRIR" match.
    return a.toLowerCase() == b.toLowerCase();
}

NameSet NameSet::ofFolder (const juce::File& folder)
{
    NameSet set;

    // Hidden entries and folders hold names too.
    if (folder.isDirectory())
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            set.add (entry.getFile().getFileName());

    return set;
}

juce::File firstFreeFile (const juce::File& folder, const juce::String& baseName,
                          const juce::String& extension, const NameSet& taken)
{
    auto candidate = baseName + extension;

    // Each n is tried in turn until a name is free: with "x.hrir" and "x (1).hrir" taken the
    // result is "x (2).hrir".
    for (int n = 1; taken.contains (candidate); ++n)
        candidate = baseName + " (" + juce::String (n) + ")" + extension;

    return folder.getChildFile (candidate);
}

} // namespace IRFileNames
