#pragma once

#include "stores/DiskModel.h"
#include "ui/StoreProgressWindow.h"

#include <functional>
#include <memory>

/** One run of the IR delete: copies of the list entries to delete, taken when it starts, and
    what became of them. */
struct IRDeleteJob
{
    juce::Array<IRInfo> entries;        ///< in ascending row order
    bool showProgress = false;          ///< several rows: progress k ÷ count after each file
    bool succeeded = false;             ///< true after each deleted file, false at a failure
    juce::String failedFileName;        ///< file name of the file that could not be deleted
    juce::StringArray removedPaths;     ///< the files that are gone, in order
    bool presetsSaved = true;           ///< false when the presets could not be saved
};

/** What the delete's completion drives on the IR page. The IR page implements it; tests record it. */
class IRDeleteClient
{
public:
    virtual ~IRDeleteClient() = default;

    /** After files are gone from the list: the preview of the lowest selected row (the selection
        still names the rows as they were), or none. */
    virtual void showPreviewAfterDelete() = 0;

    /** Refreshes the IR list box from the IR store. */
    virtual void refreshIRList() = 0;

    /** Measures the volume again and shows its free space. */
    virtual void refreshVolumeSpace() = 0;

    /** Shows the outcome with the program's alert helper. */
    virtual void showDeleteResult (const juce::String& title, const juce::String& text, const juce::String& button) = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (IRDeleteClient)
};

//==============================================================================
/**
    The IR delete's progress window ("Deleting...", no status text): its worker deletes the
    files in order and stops at the first that stays; its completion takes the deleted IRs out
    of the list and reports. It deletes itself at the end of its completion. It reaches the IR
    page through a weak reference taken when it is made: a page gone by the completion is left
    alone, while the list still loses the deleted IRs.
*/
class DeleteIRDisk : public StoreProgressWindow
{
public:
    /** lookAndFeel, when given, is owned by the window and draws "Deleting..." as its title. */
    DeleteIRDisk (IRDeleteJob job, IRDeleteClient& irPage, std::unique_ptr<juce::LookAndFeel> lookAndFeel = {});
    ~DeleteIRDisk() override;

    //==============================================================================
    /** The worker's file operation, a plain function over the job: each file's identity is
        read first and the file deleted; the presets of the files that are gone, and only
        those, become "IR missing" with one save after the last file (also after a failure). */
    static void deleteFiles (IRDeleteJob& job, const std::function<void (double)>& setProgress = {});

    /** The completion's work on the message thread: the gone files leave the IR list (found by
        path), the page is refreshed when anything changed, and the outcome is reported. */
    static void finishDelete (const IRDeleteJob& job, IRDeleteClient& irPage)   { finishDelete (job, &irPage); }

    /** The same, for a page that may have gone (null): the list is updated all the same. */
    static void finishDelete (const IRDeleteJob& job, IRDeleteClient* irPage);

    //==============================================================================
    void run() override;
    void threadComplete (bool userPressedCancel) override;

    IRDeleteJob job;

private:
    juce::WeakReference<IRDeleteClient> irPage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeleteIRDisk)
};
