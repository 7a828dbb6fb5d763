/*
 * Routes every chooser request through makeRequest, then either to a replacement opener set for
 * tests or to a JUCE FileChooser launched asynchronously. Real choosers are owned by a static list
 * from launch until a later message-loop turn after their answer. closeOpenChoosers empties that
 * list at once.
 */
#include "ui/FileChooserSeam.h"

#include "platform/FilePatterns.h"

#include <memory>
#include <vector>

namespace
{
    FileChooserSeam::Opener& replacementOpener()
    {
        // Built on the first call; while it holds an empty function, open uses the real chooser.
        static FileChooserSeam::Opener opener;
        return opener;
    }

    // The open choosers: JUCE's chooser ends its dialog when destroyed, so each is kept until
    // its answer has been handed on.
    std::vector<std::unique_ptr<juce::FileChooser>>& openChoosers()
    {
        static std::vector<std::unique_ptr<juce::FileChooser>> choosers;
        return choosers;
    }

    void release (juce::FileChooser* chooser)
    {
        auto& choosers = openChoosers();

        // Removes only the first match. A chooser no longer in the list, for example after
        // closeOpenChoosers, is left alone.
        for (auto it = choosers.begin(); it != choosers.end(); ++it)
        {
            if (it->get() == chooser)
            {
                choosers.erase (it);
                return;
            }
        }
    }

    void openRealChooser (const FileChooserRequest& request, FileChooserSeam::Completion completion)
    {
        auto chooser = std::make_unique<juce::FileChooser> (request.title, request.initialFileOrDirectory,
                                                            request.filePatterns);
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
        auto* raw = chooser.get();
        openChoosers().push_back (std::move (chooser));

        raw->launchAsync (request.flags, [completion = std::move (completion)] (const juce::FileChooser& fc)
        {
            // The results are copied, so the completion gets its own array, separate from the
            // chooser.
            const auto chosen = fc.getResults();

            // The chooser is still running this callback: it goes on a later turn of the loop.
            auto* finished = &fc;
            juce::MessageManager::callAsync ([finished] { release (const_cast<juce::FileChooser*> (finished)); });

            if (completion)
                completion (chosen);
        });
    }
}

FileChooserRequest FileChooserSeam::makeRequest (const juce::String& title, const juce::File& initialFileOrDirectory,
                                                 const juce::String& filePatterns, int flags)
{
    constexpr int modes = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::saveMode;

    // Only when neither mode bit is set: canSelectDirectories alone becomes canSelectDirectories |
    // openMode, and a saveMode already present is kept.
    if ((flags & modes) == 0)
        flags |= juce::FileBrowserComponent::openMode;

    return { title, initialFileOrDirectory, platform::anyCaseWildcard (filePatterns), flags };
}

void FileChooserSeam::open (const juce::String& title, const juce::File& initialFileOrDirectory,
                            const juce::String& filePatterns, int flags, Completion completion)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto request = makeRequest (title, initialFileOrDirectory, filePatterns, flags);

    // Checked on every call, so a test can install or remove its opener between requests.
    if (auto& opener = replacementOpener())
        opener (request, std::move (completion));
    else
        openRealChooser (request, std::move (completion));
}

void FileChooserSeam::setOpenerForTesting (Opener opener)
{
    replacementOpener() = std::move (opener);
}

void FileChooserSeam::closeOpenChoosers()
{
    openChoosers().clear();
}
