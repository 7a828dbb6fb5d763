#include "maintenance/SaveBackupProgressWindow.h"

#include "maintenance/DeviceBackup.h"
#include "maintenance/MaintenanceFolders.h"

SaveBackupProgressWindow::SaveBackupProgressWindow (std::function<void()> callback)
    : MaintenanceProgressWindow (TRANS ("Saving...")),
      onSaved (std::move (callback)),
      dateText (DeviceBackup::formatBackupDate (juce::Time::getCurrentTime()))   // the day it started
{
}

SaveBackupProgressWindow::~SaveBackupProgressWindow()
{
    stopThread (10000);
}

void SaveBackupProgressWindow::start (std::function<void()> onSaved)
{
    (new SaveBackupProgressWindow (std::move (onSaved)))->launchThread (juce::Thread::Priority::normal);
}

void SaveBackupProgressWindow::run()
{
    setProgress (-1.0);
    success = DeviceBackup::saveBackup (MaintenanceFolders::getBackupFolder(), MaintenanceFolders::getBackupTimeFile(),
                                        dateText, [this] (double p) { setProgress (p); });
    endStoreWork();
}

void SaveBackupProgressWindow::threadComplete (bool)
{
    if (success)
    {
        if (onSaved != nullptr)
            onSaved();

        showResult (TRANS ("Backup"), TRANS ("Save the backup successfully."));
    }
    else
    {
        showResult (TRANS ("Backup"), TRANS ("Save the backup failed, please try again!"));
    }

    delete this;
}
