/*
 * Wraps the import dialog in a window that closes itself. Import, once the pedal check passes,
 * starts the progress window for the ticked rows and files, hands it to onImportStarted, then
 * closes.
 */
#include "presets/ImportPresetWindow.h"

#include "presets/PresetProgressWindows.h"
#include "ui/Palette.h"

ImportPresetWindow::ImportPresetWindow (const juce::String& title, juce::Colour background, int requiredButtons,
                                        juce::Array<juce::File> files, juce::Component* pageToRefresh)
    : LibraryDialogWindow (title, background, requiredButtons),
      dialog (std::move (files)),
      page (pageToRefresh)
{
    dialog.onCancel = [this] { closeLater(); };

    dialog.onImport = [this] (juce::Array<int> rows, juce::Array<juce::File> chosen)
    {
        // Ignored once the window is closing, so a repeated Import starts nothing more.
        if (isClosing() || ! checkPedalOrClose())
            return;

        // The page is read through its SafePointer, so a page already deleted is passed as null.
        auto* progress = ImportPresetProgressWindow::start (page.getComponent(), std::move (rows), std::move (chosen));

        if (onImportStarted)
            onImportStarted (*progress);

        closeLater();
    };
}

ImportPresetWindow::~ImportPresetWindow() = default;

ImportPresetWindow* ImportPresetWindow::show (juce::Array<juce::File> files, juce::Component* pageToRefresh)
{
    auto* window = new ImportPresetWindow (TRANS ("Import Preset"), palette::panel,
                                           juce::DocumentWindow::closeButton, std::move (files), pageToRefresh);
    window->open (window->dialog, true);
    return window;
}
