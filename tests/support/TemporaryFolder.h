#pragma once

#include <juce_core/juce_core.h>

/** A fresh folder in the temporary folder, deleted with everything in it at the end of scope.
    Its name is unique across processes, so tests running in parallel never share one. */
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);

        // createDirectory succeeds on a folder that exists, so claim the name with a
        // random part and check that nobody had it before.
        do
        {
            root = temp.getChildFile ("amber-test-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        }
        while (root.exists());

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
