#pragma once

#include "ui/LibraryDialogWindow.h"
#include "ui/MVExportIR.h"

/**
    The window of the IR export chooser. "Export" checks that the pedal is still there, starts
    the export's progress window and closes this window; "Cancel" closes it.

    The IRs are the IR list's entries when the window opened: should the list change while it is
    open (the pedal's volume gone, a reload), "Export" copies nothing and says so.
*/
class ExportIRWindow : public LibraryDialogWindow
{
public:
    /** The window exporting into folder, with rows ticked at the start. */
    ExportIRWindow (const juce::String& title, juce::Colour background, int requiredButtons,
                    const juce::File& folder, juce::Array<int> rows);
    ~ExportIRWindow() override;

    /** Opens the window the way the IR page does: named "Export Hrir", modal without taking
        keyboard focus. Returns it (it deletes itself). */
    static ExportIRWindow* show (const juce::File& folder, juce::Array<int> rows);

    /** The chooser shown, in IR mode. */
    MVExportIR chooser;

    /** The folder the files go to. */
    const juce::File folder;

    /** The IR files of the list's rows when the window opened. */
    const juce::StringArray rowPaths;

    /** The sources of ticked rows, in row order, when all of them are still in the IR list;
        empty otherwise. */
    juce::StringArray findSources (const juce::Array<int>& ticked) const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExportIRWindow)
};
