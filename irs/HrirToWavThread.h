#pragma once

#include "stores/DiskModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MVDiskView;

/**
    Decodes one selected IR into its preview WAV, unless the preview cache has it, and hands
    the preview to the IR page on the message thread.

    It is given the row's entry (path, name and id, taken on the message thread) so that it
    never reads the IR list, which the message thread or a worker may be rebuilding. It reaches
    the page only through posted calls that check the page still exists; the page waits for
    its running decodes when it goes.
*/
class HrirToWavThread : public juce::Thread
{
public:
    HrirToWavThread (int row, const IRInfo& entry, int request, MVDiskView& owner);
    ~HrirToWavThread() override;

    void run() override;

    /** The list row the preview was asked for. */
    const int row;

    /** The row's IR as it was when the preview was asked for. */
    const IRInfo entry;

    /** The page's count of preview requests when this one was made. */
    const int request;

    /** The preview WAV of the entry. */
    const juce::File previewFile;

private:
    juce::Component::SafePointer<MVDiskView> owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HrirToWavThread)
};
