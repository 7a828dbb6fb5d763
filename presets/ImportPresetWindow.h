#pragma once

#include "presets/MVImportPreset.h"
#include "presets/PresetProgressWindows.h"
#include "ui/LibraryDialogWindow.h"

/**
    The window of the preset import dialog. "Import" checks that the pedal is still there,
    starts the import's progress window and closes this window; "Cancel" closes it.
*/
class ImportPresetWindow : public LibraryDialogWindow
{
public:
    /** The window for these files; page receives the import's refresh command. */
    ImportPresetWindow (const juce::String& title, juce::Colour background, int requiredButtons,
                        juce::Array<juce::File> files, juce::Component* page);
    ~ImportPresetWindow() override;

    /** Opens the window the way the preset page does: named "Import Preset", modal, taking
        keyboard focus. Returns it (it deletes itself). */
    static ImportPresetWindow* show (juce::Array<juce::File> files, juce::Component* page);

    /** The dialog shown. */
    MVImportPreset dialog;

    /** Called with the progress window an "Import" started (the page keeps it while it runs). */
    std::function<void (ImportPresetProgressWindow&)> onImportStarted;

private:
    juce::Component::SafePointer<juce::Component> page;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImportPresetWindow)
};
