/*
 * Replaces the program's file-chooser opener while the object lives: each request is recorded,
 * then answered from the front of the scripted queue on a later turn of the message loop, or
 * parked until answerPending runs it at once.
 */
#include "support/ScriptedFileChooser.h"

ScriptedFileChooser::ScriptedFileChooser()
{
    FileChooserSeam::setOpenerForTesting ([this] (const FileChooserRequest& request, FileChooserSeam::Completion completion)
    {
        requests.push_back (request);

        if (answers.empty())
        {
            pending.push_back (std::move (completion));
            return;
        }

        auto files = answers.front();
        answers.pop_front();

        // The posted call holds the completion, not this object, so it can still run after the
        // chooser is gone.
        juce::MessageManager::callAsync ([completion = std::move (completion), files]
        {
            if (completion)
                completion (files);
        });
    });
}

ScriptedFileChooser::~ScriptedFileChooser()
{
    FileChooserSeam::setOpenerForTesting ({});
}

void ScriptedFileChooser::pick (juce::Array<juce::File> files)
{
    answers.push_back (std::move (files));
}

void ScriptedFileChooser::answerPending (juce::Array<juce::File> files)
{
    if (pending.empty())
        return;

    auto completion = std::move (pending.front());
    pending.pop_front();

    if (completion)
        completion (files);
}
