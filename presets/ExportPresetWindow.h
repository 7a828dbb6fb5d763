#pragma once

#include "presets/PresetProgressWindows.h"
#include "ui/LibraryDialogWindow.h"
#include "ui/MVExportIR.h"

/**
    The window of the preset export chooser. "Export" checks that the pedal is still there,
    starts the export's progress window and closes this window; "Cancel" closes it.
*/
class ExportPresetWindow : public LibraryDialogWindow
{
public:
    /** The window exporting into folder, with rows ticked at the start. */
    ExportPresetWindow (const juce::String& title, juce::Colour background, int requiredButtons,
                        const juce::File& folder, juce::Component* page, juce::Array<int> rows);
    ~ExportPresetWindow() override;

    /** Opens the window the way the preset page does: named "Export Hrir", modal without
        taking keyboard focus. Returns it (it deletes itself). */
    static ExportPresetWindow* show (const juce::File& folder, juce::Array<int> rows, juce::Component* page);

    /** The chooser shown, in preset mode. */
    MVExportIR chooser;

    /** The folder the files go to. */
    const juce::File folder;

    /** Called with the progress window an "Export" started (the page keeps it while it runs). */
    std::function<void (ExportPresetProgressWindow&)> onExportStarted;

private:
    juce::Component::SafePointer<juce::Component> page;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExportPresetWindow)
};
