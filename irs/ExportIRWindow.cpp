/*
 * Runs the export chooser dialog. The IR list's paths are captured when the window is built; when
 * Export is pressed, the ticked rows are checked against the current list and the files on disk
 * before ExportDisk::start copies them. show creates the window and opens it around the chooser,
 * and every outcome ends with closeLater.
 */
#include "irs/ExportIRWindow.h"

#include "irs/ExportDisk.h"
#include "stores/DiskModel.h"
#include "ui/DeviceCheck.h"
#include "ui/Palette.h"

namespace
{
    // Reads a fresh copy of the IR list on each call, so the result reflects the list at that
    // moment.
    juce::StringArray listPaths()
    {
        juce::StringArray paths;

        for (const auto& entry : DiskModel::getInstance()->getIRListCopy())
            paths.add (entry.path);

        return paths;
    }
}

ExportIRWindow::ExportIRWindow (const juce::String& title, juce::Colour background, int requiredButtons,
                                const juce::File& folderToUse, juce::Array<int> rows)
    : LibraryDialogWindow (title, background, requiredButtons),
      chooser (false, std::move (rows)),
      folder (folderToUse),
      rowPaths (listPaths())
{
    chooser.onCancel = [this] { closeLater(); };

    chooser.onExport = [this] (juce::Array<int> ticked)
    {
        // A press while the window is closing, or one where checkPedalOrClose fails, goes no
        // further.
        if (isClosing() || ! checkPedalOrClose())
            return;

        const auto sources = findSources (ticked);

        // An empty result also comes from no ticked rows, which is reported the same way.
        if (sources.isEmpty())
        {
            showConnectionError();
            closeLater();
            return;
        }

        ExportDisk::start (sources, folder);
        closeLater();
    };
}

ExportIRWindow::~ExportIRWindow() = default;

juce::StringArray ExportIRWindow::findSources (const juce::Array<int>& ticked) const
{
    const auto now = listPaths();
    juce::StringArray sources;

    for (auto row : ticked)
    {
        // A row that no longer holds the IR it showed, or whose file is gone: nothing is copied.
        if (! juce::isPositiveAndBelow (row, rowPaths.size()) || ! now.contains (rowPaths[row])
            || ! juce::File (rowPaths[row]).existsAsFile())
            return {};

        sources.add (rowPaths[row]);
    }

    return sources;
}

ExportIRWindow* ExportIRWindow::show (const juce::File& folderToUse, juce::Array<int> rows)
{
    // Its title bar is hidden, so the name is never shown and not translated.
    auto* window = new ExportIRWindow ("Export Hrir", palette::panel, juce::DocumentWindow::closeButton,
                                       folderToUse, std::move (rows));
    window->open (window->chooser, false);
    return window;
}
