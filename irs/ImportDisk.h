#pragma once

#include "codec/IRSourceReader.h"
#include "ui/StoreProgressWindow.h"

#include <functional>
#include <memory>

/**
    Where a WAV import's time goes, step by step, in seconds added up over the job's files: the
    reading of its source, then the steps below. Each step is timed inside the import itself, on
    the very calls and buffers it uses, so the steps never add up to more than the whole. The
    benchmarks hand one to a job; the program leaves it out.
*/
struct IRImportStepTimes : IRSourceReadTimes
{
    double trimAndNormalise = 0;   ///< prepareIR
    double encode = 0;             ///< statistics, stages and the file image
    double install = 0;            ///< the synced, checked write onto the pedal
    double listEntry = 0;          ///< the IR's list entry, from its header
    double relink = 0;             ///< relinking the presets and saving the bank
};

/**
    One run of the IR import: the chosen files, where they go, and how it ended.

    Each source is a WAV file (converted to the pedal's ".hrir" format) or a ready ".hrir" file
    (copied unchanged); each destination is the IR's path in "IRFiles/" on the pedal's volume.
*/
struct IRImportJob
{
    juce::StringArray sources;        ///< full paths, in import order
    juce::StringArray destinations;   ///< one per source
    int replaceIndex = -1;            ///< the IR list row being replaced, or -1 for new IRs
    bool ok = false;                  ///< true after each installed file, false at a failure
    juce::String failedName;          ///< file name of the source that failed
    juce::String message;             ///< what went wrong, for the user
    juce::File currentSource, currentDestination;

    /** Per pair, the IR files on the pedal that its new IR replaces (may be empty or missing).
        They stay until the new IR is whole on the pedal and are deleted only then; a pair's
        own destination is never deleted. */
    juce::Array<juce::StringArray> replacedFiles;

    /** For an import into a row: the path the row's IR had when the import was planned. The
        worker finds the row's entry by it, as the list may have been rebuilt meanwhile. */
    juce::String replacedRowPath;

    /** For an import into a row: set once the row's entry names the new IR. */
    bool rowRewritten = false;

    /** When set, each step of a WAV import adds its time here (benchmarks). */
    IRImportStepTimes* stepTimes = nullptr;
};

/** What the IR import's completion drives on the IR page. The IR page implements it; tests record it. */
class IRImportClient
{
public:
    virtual ~IRImportClient() = default;

    /** Refreshes the IR list box from the IR store. */
    virtual void refreshIRList() = 0;

    /** Measures the volume again and shows its free space. */
    virtual void refreshVolumeSpace() = 0;

    /** Shows the outcome with the program's alert helper. */
    virtual void showImportResult (const juce::String& title, const juce::String& text, const juce::String& button) = 0;

    /** After an IR of the list was replaced by a new one, once the list is refreshed: the page
        shows the new IR where it showed the old one (the whole preview when the row is the
        preview row, the waveform of the selected row otherwise). */
    virtual void showReplacedIR (int /*row*/) {}

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (IRImportClient)
};

//==============================================================================
/**
    The IR import's progress window: its worker imports the chosen files in order, listing each
    IR and relinking its presets as soon as it is on the pedal, and stops at the first that
    fails; its completion refreshes the IR page and reports "Import success!" or the failure.
    It deletes itself at the end of its completion. It reaches the IR page through a weak
    reference taken when it is made: a page gone by the completion is left alone.
*/
class ImportDisk : public StoreProgressWindow
{
public:
    /** Made by the IR page after its own checks; lookAndFeel, when given, is owned by the window
        and draws "Importing..." as its title. */
    ImportDisk (const juce::StringArray& sources, const juce::StringArray& destinations,
                IRImportClient& irPage, int replaceIndex, std::unique_ptr<juce::LookAndFeel> lookAndFeel = {});
    ~ImportDisk() override;

    //==============================================================================
    /** The worker's file operation, a plain function over the job: each IR, once whole on the
        pedal, gets its list entry (the replaced row's, or a new one) and its presets relinked
        before the next file starts. setProgress receives -1 at the start and i / n before file
        i of n. */
    static void importFiles (IRImportJob& job, const std::function<void (double)>& setProgress = {});

    /** The completion's work on the message thread: refreshes the IR page, showing a replaced
        row's new IR, and reports. */
    static void finishImport (const IRImportJob& job, IRImportClient& irPage);

    /** Simulates a machine that refuses memory: from now on a WAV import's sample buffer larger
        than this many bytes is refused as an allocation would be. A negative value removes the
        limit. For tests. */
    static void setSampleMemoryLimitForTesting (juce::int64 bytes);

    //==============================================================================
    void run() override;
    void threadComplete (bool userPressedCancel) override;

    IRImportJob job;

private:
    juce::WeakReference<IRImportClient> irPage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImportDisk)
};
