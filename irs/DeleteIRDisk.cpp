/*
 * Deletes a job's IR files behind a progress window and then updates the IR list and page and
 * reports the outcome. deleteFiles stops at the first file that cannot be deleted, records the
 * removed paths and marks presets whose IRs are gone as missing. finishDelete applies those
 * results, and the window deletes itself in threadComplete.
 */
#include "irs/DeleteIRDisk.h"

#include "stores/DeviceFiles.h"
#include "stores/PresetModel.h"
#include "ui/DeviceCheck.h"

#include <vector>

DeleteIRDisk::DeleteIRDisk (IRDeleteJob jobToRun, IRDeleteClient& page, std::unique_ptr<juce::LookAndFeel> look)
    : StoreProgressWindow (std::move (look)),
      job (std::move (jobToRun)),
      irPage (&page)
{
    // The delete shows its title alone.
    setStatusMessage ({});
    setProgress (-1.0);
}

DeleteIRDisk::~DeleteIRDisk()
{
    // Waits up to 10 s for the worker before the job and page pointer it uses are destroyed.
    stopThread (10000);
}

//==============================================================================
void DeleteIRDisk::deleteFiles (IRDeleteJob& job, const std::function<void (double)>& setProgress)
{
    std::vector<PresetModel::IRIdentity> goneIdentities;
    const auto count = job.entries.size();

    for (int k = 0; k < count; ++k)
    {
        const juce::File file (job.entries.getReference (k).path);

        // The identity is read while the file is there; it is used only once the file is gone.
        PresetModel::IRIdentity identity {};
        const auto known = PresetModel::readIRIdentity (file, identity);

        if (! DeviceFiles::deleteFile (file))
        {
            job.failedFileName = file.getFileName();
            job.succeeded = false;
            // Files already deleted stay in removedPaths, so finishDelete still takes them out of
            // the list.
            break;
        }

        if (known)
            goneIdentities.push_back (identity);

        job.removedPaths.add (file.getFullPathName());
        job.succeeded = true;

        if (job.showProgress && setProgress)
            setProgress ((double) k / (double) count);
    }

    // Runs after a failure too, so the IRs deleted before it are still marked missing in the
    // presets.
    job.presetsSaved = PresetModel::getInstance()->markPresetsIRMissing (goneIdentities);
}

void DeleteIRDisk::finishDelete (const IRDeleteJob& job, IRDeleteClient* page)
{
    if (! job.removedPaths.isEmpty())
    {
        DiskModel::getInstance()->removeIRs (job.removedPaths);

        // Without a page, only the list model is updated and nothing is shown.
        if (page == nullptr)
            return;

        page->showPreviewAfterDelete();
        page->refreshIRList();
        page->refreshVolumeSpace();
    }

    if (page == nullptr)
        return;

    // Files gone but the bank not saved: the pedal's presets still name IRs it no longer holds.
    const auto message = ! job.succeeded   ? job.failedFileName + "\n" + TRANS ("Failed to delete, please try again.")
                       : ! job.presetsSaved ? bankNotSavedMessage()
                                            : TRANS ("Delete success");

    page->showDeleteResult (TRANS ("Delete IR"), message, TRANS ("OK"));
}

//==============================================================================
void DeleteIRDisk::run()
{
    deleteFiles (job, [this] (double value) { setProgress (value); });
    endStoreWork();
}

void DeleteIRDisk::threadComplete (bool)
{
    finishDelete (job, irPage.get());
    // The window owns itself; nothing may touch it after this line.
    delete this;
}
