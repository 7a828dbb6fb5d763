/*
 * Runs the page's file choosing for import and export. Each chooser callback first checks through
 * a SafePointer that the page still exists, then opens the import or export window. Each window's
 * start callback records the progress window on the page until that window's onGone clears it.
 */
#include "presets/MVPresetView.h"

#include "core/ConstVar.h"
#include "presets/ExportPresetWindow.h"
#include "presets/ImportPresetWindow.h"
#include "ui/DeviceCheck.h"
#include "ui/FileChooserSeam.h"

// The page's import and export: "Import Preset", the folder chooser of the batch export and
// the two dialogs, whose windows run the rest.

void MVPresetView::importPresetClicked()
{
    // A failed device check opens no chooser.
    if (! checkDeviceVolume())
        return;

    const auto flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                     | juce::FileBrowserComponent::canSelectMultipleItems | juce::FileBrowserComponent::useTreeView;

    FileChooserSeam::open ({}, {}, "*.preset", flags,
                           [safeThis = juce::Component::SafePointer<MVPresetView> (this)] (const juce::Array<juce::File>& chosen)
    {
        // An empty choice, or a page deleted while the chooser was open, ends here.
        if (safeThis == nullptr || chosen.isEmpty())
            return;

        // More than 200 files is refused as a whole, not cut down: each file needs its own
        // position, so 201 files could not all be placed.
        if (chosen.size() > maxImportFiles)
        {
            ConstVar::getInstance()->getMVAlertWindow (TRANS ("Import Preset"),
                                                       TRANS ("The number of selected files is greater than the number that can be imported. Delete them and try again."),
                                                       { TRANS ("OK") }, nullptr, false);
            return;
        }

        safeThis->showImportPresetWindow (chosen);
    });
}

void MVPresetView::batchExportFile (juce::Array<int> rows)
{
    const auto flags = juce::FileBrowserComponent::canSelectDirectories | juce::FileBrowserComponent::useTreeView
                     | juce::FileBrowserComponent::warnAboutOverwriting;

    FileChooserSeam::open ({}, {}, "*.preset", flags,
                           [safeThis = juce::Component::SafePointer<MVPresetView> (this), rows] (const juce::Array<juce::File>& chosen)
    {
        // Only the first chosen item is used as the folder, and only after checkExportFolder
        // accepts it.
        if (safeThis != nullptr && ! chosen.isEmpty() && checkExportFolder (chosen.getFirst(), TRANS ("Export Preset")))
            safeThis->showExportPresetWindowWindow (chosen.getFirst(), rows);
    });
}

void MVPresetView::showImportPresetWindow (juce::Array<juce::File> files)
{
    auto* window = ImportPresetWindow::show (std::move (files), this);

    window->onImportStarted = [safeThis = juce::Component::SafePointer<MVPresetView> (this)] (ImportPresetProgressWindow& progress)
    {
        if (safeThis == nullptr)
            return;

        safeThis->importProgressWindow = &progress;
        // onGone clears the pointer when the progress window goes. It checks the page again, since
        // the page may be gone first.
        progress.onGone = [safeThis] { if (safeThis != nullptr) safeThis->importProgressWindow = nullptr; };
    };
}

void MVPresetView::showExportPresetWindowWindow (juce::File folder, juce::Array<int> rows)
{
    auto* window = ExportPresetWindow::show (folder, std::move (rows), this);

    window->onExportStarted = [safeThis = juce::Component::SafePointer<MVPresetView> (this)] (ExportPresetProgressWindow& progress)
    {
        if (safeThis == nullptr)
            return;

        safeThis->exportProgressWindow = &progress;
        // As for the import, the pointer is set only between the start and onGone.
        progress.onGone = [safeThis] { if (safeThis != nullptr) safeThis->exportProgressWindow = nullptr; };
    };
}
