#pragma once

#include "stores/PresetRecord.h"
#include "ui/StoreProgressWindow.h"

/**
    Clears presets to the initial preset, "Init" without an IR, in a progress window: one
    record after the other, the bank saved after each.

    The slots are taken from the tree's selection on the message thread when the window is made;
    the worker touches neither the tree nor its items. A save that fails stops the clearing and
    puts that record back (the records cleared before it are on the pedal). The completion
    rebuilds the rows under the search in force, clears the selection and reports.
*/
class DeletePresetWindow : public StoreProgressWindow
{
public:
    /** Makes the window for the tree's selected rows and launches it. */
    static void start (juce::TreeView& tree);

    /** The initial preset, byte for byte. */
    static PresetRecord makeInitPresetRecord();

    /** The worker's work, a plain function: clears the slots in order, saving after each;
        setProgress receives -1 first, then i / n after record i. False at the first failed
        save, whose record is put back. */
    static bool clearSlots (const juce::Array<int>& slots, const std::function<void (double)>& setProgress = {});

    /** The completion's work: deselects, rebuilds the rows with the filter, resets the current
        row, repaints and shows the outcome. */
    static void finishClearing (juce::TreeView* tree, bool succeeded);

    ~DeletePresetWindow() override;

    void run() override;
    void threadComplete (bool userPressedCancel) override;

private:
    DeletePresetWindow (juce::TreeView& tree, juce::Array<int> slots);

    juce::Component::SafePointer<juce::TreeView> treeView;
    const juce::Array<int> slots;
    bool succeeded = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeletePresetWindow)
};
