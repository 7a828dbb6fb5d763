#include "presets/ExportPresetWindow.h"

#include "presets/PresetProgressWindows.h"
#include "ui/Palette.h"

ExportPresetWindow::ExportPresetWindow (const juce::String& title, juce::Colour background, int requiredButtons,
                                        const juce::File& folderToUse, juce::Component* pageToUse, juce::Array<int> rows)
    : LibraryDialogWindow (title, background, requiredButtons),
      chooser (true, std::move (rows)),
      folder (folderToUse),
      page (pageToUse)
{
    chooser.onCancel = [this] { closeLater(); };

    chooser.onExport = [this] (juce::Array<int> ticked)
    {
        if (isClosing() || ! checkPedalOrClose())
            return;

        // The names are read here, once: the check and the files use the same ones.
        auto* progress = ExportPresetProgressWindow::start (PresetTransfer::makeExportJob (std::move (ticked), folder));

        if (onExportStarted)
            onExportStarted (*progress);

        closeLater();
    };
}

ExportPresetWindow::~ExportPresetWindow() = default;

ExportPresetWindow* ExportPresetWindow::show (const juce::File& folderToUse, juce::Array<int> rows, juce::Component* pageToUse)
{
    // Its title bar is hidden, so the name is never shown and not translated.
    auto* window = new ExportPresetWindow ("Export Hrir", palette::panel, juce::DocumentWindow::closeButton,
                                           folderToUse, pageToUse, std::move (rows));
    window->open (window->chooser, false);
    return window;
}
