#pragma once

#include "ui/StoreProgressWindow.h"

#include <functional>
#include <memory>

/** One run of the IR export: the pedal's IR files and the copies to make of them. */
struct IRExportJob
{
    juce::StringArray sourcePaths;        ///< the ".hrir" files on the pedal, in export order
    juce::StringArray destinationPaths;   ///< the copy of each, named by nameDestinations
    bool nameError = false;               ///< a source's name holds a forbidden character
    bool succeeded = false;               ///< true after each copy, false at a failure
    juce::String failedFileName;          ///< file name of the source named in the failure
};

//==============================================================================
/**
    The IR export's progress window ("Exporting..."): its worker checks every name first and
    then copies the IR files byte for byte, stopping at the first failure; its completion
    reports. It deletes itself at the end of its completion. Nothing on the pedal changes.
*/
class ExportDisk : public StoreProgressWindow
{
public:
    /** lookAndFeel, when given, is owned by the window and draws "Exporting..." as its title. */
    ExportDisk (const juce::StringArray& sources, const juce::StringArray& destinations,
                std::unique_ptr<juce::LookAndFeel> lookAndFeel = {});
    ~ExportDisk() override;

    //==============================================================================
    /** Names the copies of these IR files in folder, opens the progress window and starts the
        copying. The window deletes itself when it has reported. */
    static ExportDisk* start (const juce::StringArray& sources, const juce::File& folder);

    /** Names the copies of these IR files in folder: each its own file name, or "Name (n).hrir"
        with the first free n from 1, free meaning neither in the folder nor given to an earlier
        source of the batch, ignoring letter case. */
    static juce::StringArray nameDestinations (const juce::StringArray& sources, const juce::File& folder);

    /** The worker, a plain function over the job. setProgress receives i ÷ n after copy i of n.
        A copy never replaces a file: one that appeared since the naming makes the copy take the
        next free name. */
    static void exportFiles (IRExportJob& job, const std::function<void (double)>& setProgress = {});

    /** The completion's alert text for a finished job. */
    static juce::String describeOutcome (const IRExportJob& job);

    //==============================================================================
    void run() override;
    void threadComplete (bool userPressedCancel) override;

    IRExportJob job;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExportDisk)
};
