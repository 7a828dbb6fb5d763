#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** What a file or folder chooser is asked for, after FileChooserSeam has completed it. */
struct FileChooserRequest
{
    juce::String title;
    juce::File initialFileOrDirectory;
    juce::String filePatterns;  ///< widened to any letter case
    int flags = 0;              ///< juce::FileBrowserComponent flags, always naming a mode
};

/**
    Opens file and folder choosers without a modal loop.

    Every chooser of the program goes through here: the program gets JUCE's asynchronous
    chooser, which this keeps alive until the user has decided; tests put scripted answers in
    its place. Either way the completion runs later, on the message thread, never inside open().
*/
class FileChooserSeam
{
public:
    /** Receives the chosen files; an empty array when the user cancelled. */
    using Completion = std::function<void (const juce::Array<juce::File>& chosen)>;

    /** What answers the requests in place of a real chooser. */
    using Opener = std::function<void (const FileChooserRequest&, Completion)>;

    /** Opens a chooser and returns at once. The flags are juce::FileBrowserComponent's; when
        they name neither openMode nor saveMode, openMode is added (JUCE's own chooser asserts
        without one). The patterns are widened to any letter case (platform::anyCaseWildcard).
        Message thread only. */
    static void open (const juce::String& title, const juce::File& initialFileOrDirectory,
                      const juce::String& filePatterns, int flags, Completion completion);

    /** The request open() makes of these arguments. */
    static FileChooserRequest makeRequest (const juce::String& title, const juce::File& initialFileOrDirectory,
                                           const juce::String& filePatterns, int flags);

    /** Ends the choosers still open, without calling their completions. At shutdown. */
    static void closeOpenChoosers();

    /** Puts an opener in place of the real chooser; an empty function restores it. For tests. */
    static void setOpenerForTesting (Opener opener);
};
