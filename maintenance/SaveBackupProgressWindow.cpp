/*
 * Runs a backup on a worker thread inside a progress window. `start` creates the window on the
 * heap, `run` saves with progress updates, and `threadComplete` calls the callback and shows an
 * alert before the window deletes itself.
 */
#include "maintenance/SaveBackupProgressWindow.h"

#include "maintenance/MaintenanceFolders.h"
#include "ui/ResultAlert.h"

SaveBackupProgressWindow::SaveBackupProgressWindow (std::function<void()> callback)
    : MaintenanceProgressWindow (TRANS ("Saving...")),
      onSaved (std::move (callback)),
      dateText (DeviceBackup::formatBackupDate (juce::Time::getCurrentTime()))   // the day it started
{
}

SaveBackupProgressWindow::~SaveBackupProgressWindow()
{
    // Waits up to ten seconds for the worker to stop before the members it uses go away.
    stopThread (10000);
}

void SaveBackupProgressWindow::start (std::function<void()> onSaved)
{
    (new SaveBackupProgressWindow (std::move (onSaved)))->launchThread (juce::Thread::Priority::normal);
}

void SaveBackupProgressWindow::run()
{
    setProgress (-1.0);
    saved = DeviceBackup::saveBackup (MaintenanceFolders::getBackupFolder(), MaintenanceFolders::getBackupTimeFile(),
                                        dateText, [this] (double p) { setProgress (p); });
    endStoreWork();
}

void SaveBackupProgressWindow::threadComplete (bool)
{
    if (saved != DeviceBackup::Saved::no)
    {
        if (onSaved != nullptr)
            onSaved();

        // The backup is whole either way; only the date beside it may be the earlier one.
        showResultAlert (TRANS ("Backup"), saved == DeviceBackup::Saved::yes ? TRANS ("Save the backup successfully.")
                                                                             : TRANS ("The backup was saved, but its date could not be recorded."));
    }
    else
    {
        showResultAlert (TRANS ("Backup"), TRANS ("Save the backup failed, please try again!"));
    }

    // The last step: nothing of this object may be touched after the delete.
    delete this;
}
