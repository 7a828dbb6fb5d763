// What the IR page does with its files: the row menu, importing, exporting, renaming and
// deleting. Every step that goes on after a chooser, dialog or prompt finds its IRs again by
// path and checks the pedal first: the list may have been rebuilt meanwhile.

#include "irs/MVDiskView.h"

#include "core/ConstVar.h"
#include "irs/DeleteIRDisk.h"
#include "irs/ExportDisk.h"
#include "irs/ExportIRWindow.h"
#include "irs/IRActionAlerts.h"
#include "irs/IRRenaming.h"
#include "ui/DeviceCheck.h"
#include "ui/FileChooserSeam.h"
#include "ui/ResultAlert.h"
#include "ui/StoreProgressWindow.h"

namespace
{
    // True when the pedal is there with its bank loaded, and each of these IR files is still
    // listed and on it.
    bool stillThere (const juce::StringArray& paths)
    {
        // When the pedal or its bank fails this check, false comes back at once, and no connection
        // error is shown here.
        if (! checkDeviceAndBank())
            return false;

        // Each path must be non-empty, still found in DiskModel's list and still a file on disk.
        // The first one that fails shows the connection error and stops the loop. An empty array
        // passes once the device check has passed.
        for (const auto& path : paths)
            if (path.isEmpty() || DiskModel::getInstance()->findIRByPath (path) < 0 || ! juce::File (path).existsAsFile())
            {
                showConnectionError();
                return false;
            }

        return true;
    }
}

//==============================================================================
bool MVDiskView::renameIR (const juce::String& path, const juce::String& newName)
{
    // The path may come from a name prompt that was open while the list changed, so it is checked
    // again here.
    if (! stillThere ({ path }))
        return false;

    const auto result = IRRenaming::renameIR (juce::File (path), newName);

    // presetsNotSaved still counts as a rename: the list is rebuilt for it, an alert is shown, and
    // true is returned, the same as for renamed.
    if (result == IRRenameResult::renamed || result == IRRenameResult::presetsNotSaved)
        refreshIRList();

    // Every result but a clean rename gets an alert, including the partial one.
    if (result != IRRenameResult::renamed)
        showResultAlert (TRANS ("Rename"), IRRenaming::describe (result));

    // Any other result leaves the list untouched and returns false, so the caller keeps the old
    // name.
    return result == IRRenameResult::renamed || result == IRRenameResult::presetsNotSaved;
}

//==============================================================================
void MVDiskView::cellRightOperate (int action, MVWavListBoxViewCell*, int row)
{
    // A row outside the list ends the call before any action or selection is read.
    if (! juce::isPositiveAndBelow (row, rows.size()))
        return;

    // The path of the clicked row serves the single-IR cases, even when the one selected row is a
    // different one.
    const auto path = rows.getReference (row).path;

    // The rows are taken now: the list may change before the action goes on.
    juce::StringArray selected;

    for (int i = 0; i < rows.size(); ++i)
        if (listBox.isRowSelected (i))
            selected.add (rows.getReference (i).path);

    switch (action)
    {
        case 1:
            importIRIntoRow (row);
            break;

        case 2:
            // Several selected rows export through the export window. One row, or none, exports
            // only the clicked row's file.
            if (listBox.getNumSelectedRows() > 1)
            {
                juce::Array<int> ascending;

                // Walking the rows in order gives the indices in ascending order, e.g. rows 5, 2
                // and 7 selected give {2, 5, 7}.
                for (int i = 0; i < rows.size(); ++i)
                    if (listBox.isRowSelected (i))
                        ascending.add (i);

                exportIRFiles (ascending);
            }
            else
            {
                exportSingleIR (path);
            }
            break;

        case 3:
        {
            // Deleting takes every selected path only when two or more are selected; otherwise it
            // takes the clicked row alone.
            const auto toDelete = selected.size() >= 2 ? selected : juce::StringArray (path);
            // The confirmation is asynchronous, so the page may be gone by the time it is
            // answered; the SafePointer turns that case into a no-op.
            juce::Component::SafePointer<MVDiskView> page (this);

            IRActionAlerts::confirmDelete ([page, toDelete]
            {
                if (page != nullptr)
                    page->deleteIRs (toDelete);
            });
            break;
        }

        default:
            break;
    }
}

void MVDiskView::deleteIRs (const juce::StringArray& paths)
{
    // All the paths are checked before any work, so after this point every findIRByPath below
    // gives an index of 0 or more.
    if (! stillThere (paths))
        return;

    IRDeleteJob job;
    juce::Array<int> entries;

    for (const auto& path : paths)
        entries.add (DiskModel::getInstance()->findIRByPath (path));

    // Sorting puts the entries in list order whatever order the paths came in, e.g. paths found at
    // 7, 2 and 5 give 2, 5, 7.
    entries.sort();

    for (auto index : entries)
    {
        IRInfo entry;

        // An index that getIR cannot fill is left out of the job, not added empty.
        if (DiskModel::getInstance()->getIR (index, entry))
            job.entries.add (entry);
    }

    // A single delete runs without the progress window.
    job.showProgress = job.entries.size() >= 2;
    (new DeleteIRDisk (std::move (job), *this, StoreProgressWindow::makeLook (TRANS ("Deleting..."))))->launchThread (juce::Thread::Priority::normal);
}

void MVDiskView::showPreviewAfterDelete()
{
    // The selection still names the rows as they were.
    const auto lowest = listBox.getSelectedRows().isEmpty() ? -1 : listBox.getSelectedRows()[0];
    // The count is taken after the delete, while the selection still holds the old indices. With
    // six rows, deleting rows 3 and 4 leaves four, so row 3 is previewed, which now holds what was
    // row 5.
    const auto count = DiskModel::getInstance()->getNumIRs();

    // An empty list, no selection, or a lowest selected index beyond the shortened list all pass
    // -1 to loadPreview.
    if (count == 0 || lowest < 0 || lowest >= count)
        loadPreview (-1);
    else
        onPreview (lowest);
}

void MVDiskView::showReplacedIR (int row)
{
    // The replaced IR may be the one the preview holds: its whole preview is made again, or
    // play would go on sounding the old IR.
    const auto previewRow = ConstVar::getInstance()->selectedIRRow.load();

    // When another row holds the preview, only its waveform is reloaded, and nothing happens when
    // no row is previewed.
    if (previewRow == row)
        onPreview (row);
    else if (previewRow != -1)
        loadWaveform (previewRow);
}

void MVDiskView::showDeleteResult (const juce::String& title, const juce::String& text, const juce::String& button)
{
    // Delete results use the same alert as import results.
    showImportResult (title, text, button);
}

//==============================================================================
void MVDiskView::importIRFiles()
{
    // The device is checked before the chooser opens, and again in startImport once a plan is
    // ready.
    if (! checkDeviceVolume())
        return;

    juce::Component::SafePointer<MVDiskView> page (this);
    FileChooserSeam::open ({}, {}, "*.wav;*.hrir",
                           juce::FileBrowserComponent::canSelectFiles | juce::FileBrowserComponent::canSelectMultipleItems
                             | juce::FileBrowserComponent::useTreeView,
                           [page] (const juce::Array<juce::File>& chosen)
                           {
                               if (page != nullptr)
                                   page->importChosenIRFiles (chosen);
                           });
}

void MVDiskView::importChosenIRFiles (const juce::Array<juce::File>& chosen)
{
    juce::Component::SafePointer<MVDiskView> page (this);
    // A plan for new IRs carries no row path, so startImport adds them rather than replacing a
    // row.
    IRImportPlanner::planNewIRs (chosen, IRActionAlerts::askToReplace, [page] (IRImportPlanResult result)
    {
        if (page != nullptr)
            page->startImport (result, {});
    });
}

void MVDiskView::importIRIntoRow (int row)
{
    // The row import limit is checked before the row and before any chooser, and a refusal only
    // shows its alert.
    const auto limit = IRImportPlanner::checkRowImportLimit();

    if (limit.outcome == IRImportPlanResult::Outcome::refused)
        return showResultAlert (limit.title, limit.message);

    if (! juce::isPositiveAndBelow (row, rows.size()))
        return;

    juce::Component::SafePointer<MVDiskView> page (this);
    // The row is kept by path, not by index, because the list may be rebuilt while the chooser is
    // open.
    const auto rowPath = rows.getReference (row).path;

    FileChooserSeam::open ({}, {}, "*.wav;*.hrir",
                           juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                             | juce::FileBrowserComponent::useTreeView,
                           [page, rowPath] (const juce::Array<juce::File>& chosen)
                           {
                               // A cancelled chooser passes an empty File, which
                               // importChosenIRIntoRow turns away by its empty path.
                               if (page != nullptr)
                                   page->importChosenIRIntoRow (chosen.isEmpty() ? juce::File() : chosen.getFirst(), rowPath);
                           });
}

void MVDiskView::importChosenIRIntoRow (const juce::File& file, const juce::String& rowPath)
{
    // Both the chosen file and the row's IR must still exist before the plan is made.
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile() || ! stillThere ({ rowPath }))
        return;

    juce::Component::SafePointer<MVDiskView> page (this);
    IRImportPlanner::planRowImport (file, juce::File (rowPath), IRActionAlerts::askToReplace, [page, rowPath] (IRImportPlanResult result)
    {
        if (page != nullptr)
            page->startImport (result, rowPath);
    });
}

void MVDiskView::startImport (const IRImportPlanResult& result, const juce::String& rowPath)
{
    // A refused plan shows its alert; any other outcome that is not ready ends the import
    // silently.
    if (result.outcome == IRImportPlanResult::Outcome::refused)
        return showResultAlert (result.title, result.message);

    if (result.outcome != IRImportPlanResult::Outcome::ready)
        return;

    // A prompt may have been open for a while: the pedal and what the plan replaces must still be there.
    juce::StringArray replaced;

    // plan.replaced holds groups of paths; they are flattened into one list so each file can be
    // checked.
    for (const auto& files : result.plan.replaced)
        replaced.addArray (files);

    // The row's own file is replaced as well, so it is checked even when the plan does not list
    // it.
    if (rowPath.isNotEmpty())
        replaced.addIfNotAlreadyThere (rowPath);

    if (! checkDeviceVolume())
        return;

    for (const auto& path : replaced)
        if (! juce::File (path).existsAsFile())
            return showConnectionError();

    // The row is looked up again by path because its index may have moved since the chooser. It is
    // -1 for an import of new IRs.
    const auto row = rowPath.isEmpty() ? -1 : DiskModel::getInstance()->findIRByPath (rowPath);

    if (rowPath.isNotEmpty() && row < 0)
        return showConnectionError();

    // ImportDisk gets both the row index and the row path, together with the replaced groups, and
    // is started at once on its own thread.
    auto* import = new ImportDisk (result.plan.sources, result.plan.destinations, *this, row, StoreProgressWindow::makeLook (TRANS ("Importing...")));
    import->job.replacedFiles = result.plan.replaced;
    import->job.replacedRowPath = rowPath;
    import->launchThread (juce::Thread::Priority::normal);
}

//==============================================================================
void MVDiskView::exportIRFiles (juce::Array<int> rowsToTick)
{
    juce::Component::SafePointer<MVDiskView> page (this);
    FileChooserSeam::open ({}, {}, "*.hrir",
                           juce::FileBrowserComponent::canSelectDirectories | juce::FileBrowserComponent::warnAboutOverwriting,
                           [page, rowsToTick] (const juce::Array<juce::File>& chosen)
                           {
                               // The chooser lambda goes on only when the page still exists, a
                               // folder was chosen and still exists, and checkExportFolder accepts
                               // it.
                               if (page != nullptr && ! chosen.isEmpty() && chosen.getFirst().exists()
                                    && checkExportFolder (chosen.getFirst(), TRANS ("Export IR")))
                                   page->showExportIRWindowWindow (chosen.getFirst(), rowsToTick);
                           });
}

void MVDiskView::showExportIRWindowWindow (const juce::File& folder, juce::Array<int> rowsToTick)
{
    // The row indices are moved into the window, which shows those rows ticked.
    ExportIRWindow::show (folder, std::move (rowsToTick));
}

void MVDiskView::exportSingleIR (const juce::String& path)
{
    FileChooserSeam::open ({}, {}, "*.hrir",
                           juce::FileBrowserComponent::canSelectDirectories | juce::FileBrowserComponent::useTreeView
                             | juce::FileBrowserComponent::warnAboutOverwriting,
                           [path] (const juce::Array<juce::File>& chosen)
                           {
                               // The lambda holds only the path, not the page, so a closed page
                               // does not stop the export. The IR is still checked with stillThere
                               // after the chooser closes.
                               if (chosen.isEmpty() || ! chosen.getFirst().exists() || ! stillThere ({ path })
                                    || ! checkExportFolder (chosen.getFirst(), TRANS ("Export IR")))
                                   return;

                               ExportDisk::start ({ path }, chosen.getFirst());
                           });
}
