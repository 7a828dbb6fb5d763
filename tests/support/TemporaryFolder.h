#pragma once

#include <juce_core/juce_core.h>

/** A fresh folder in the temporary folder, deleted with everything in it at the end of scope. */
class TemporaryFolder
{
public:
    TemporaryFolder()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getNonexistentChildFile ("amber-test", "", false))
    {
        root.createDirectory();
    }

    ~TemporaryFolder()   { root.deleteRecursively(); }

    const juce::File& getFile() const noexcept   { return root; }

    /** A folder inside, created with its parents. */
    juce::File make (const juce::String& relativePath) const
    {
        auto folder = root.getChildFile (relativePath);
        folder.createDirectory();
        return folder;
    }

private:
    juce::File root;

    JUCE_DECLARE_NON_COPYABLE (TemporaryFolder)
};
