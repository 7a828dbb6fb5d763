#pragma once

#include "ui/FileChooserSeam.h"

#include <deque>
#include <vector>

/**
    Answers the program's file choosers in tests.

    While it exists every FileChooserSeam::open is recorded and answered from the queue of
    scripted answers, on a later turn of the message loop, as a real chooser would. With the
    queue empty a request waits until answerPending().
*/
class ScriptedFileChooser
{
public:
    ScriptedFileChooser();
    ~ScriptedFileChooser();

    /** The next chooser picks these files. */
    void pick (juce::Array<juce::File> files);

    /** The next chooser is cancelled. */
    void cancel()                                   { pick ({}); }

    /** Every request so far, oldest first. */
    const std::vector<FileChooserRequest>& getRequests() const   { return requests; }

    /** True while a request waits for an answer. */
    bool hasPending() const                         { return ! pending.empty(); }

    /** Answers the oldest waiting request now (on the calling, message, thread). */
    void answerPending (juce::Array<juce::File> files);

private:
    std::deque<juce::Array<juce::File>> answers;
    std::deque<FileChooserSeam::Completion> pending;
    std::vector<FileChooserRequest> requests;
};
