/*
 * Rewrites the pedal from the backup folder or the factory data folder on a worker thread, then
 * reports the result on the message thread. The constructor's flag chooses the title, the source
 * folder, the source kind given to DeviceBackup::restoreDeviceFiles and the alert texts. run()
 * stores the restore's result in success, and threadComplete shows the matching alert and then
 * deletes the window.
 */
#include "maintenance/FactoryResetProgressWindow.h"

#include "core/QuitRequest.h"
#include "maintenance/DeviceBackup.h"
#include "maintenance/MaintenanceFolders.h"
#include "ui/ResultAlert.h"

FactoryResetProgressWindow::FactoryResetProgressWindow (bool backup)
    : MaintenanceProgressWindow (backup ? TRANS ("Loading...") : TRANS ("Resetting...")),
      fromBackup (backup)
{
}

FactoryResetProgressWindow::~FactoryResetProgressWindow()
{
    // Waits up to ten seconds for the worker before the members run() uses are destroyed.
    stopThread (10000);
}

// The window deletes itself at the end of threadComplete, so no pointer is kept here.
void FactoryResetProgressWindow::start (bool fromBackup)
{
    (new FactoryResetProgressWindow (fromBackup))->launchThread (juce::Thread::Priority::normal);
}

juce::File FactoryResetProgressWindow::getSourceFolder (bool fromBackup)
{
    return fromBackup ? MaintenanceFolders::getBackupFolder() : MaintenanceFolders::getFactoryDataFolder();
}

void FactoryResetProgressWindow::run()
{
    setProgress (-1.0);
    // The restore's progress callback forwards to the window's progress bar from the worker
    // thread.
    success = DeviceBackup::restoreDeviceFiles (getSourceFolder (fromBackup),
                                                fromBackup ? DeviceBackup::Source::backup : DeviceBackup::Source::factoryData,
                                                MaintenanceFolders::getRestoreMarkerFile(),
                                                [this] (double p) { setProgress (p); });
    endStoreWork();
}

void FactoryResetProgressWindow::threadComplete (bool)
{
    const auto title = fromBackup ? TRANS ("Load Backup") : TRANS ("Factory Reset");

    // Only a successful restore attaches requestQuit to the alert; a failure leaves the program
    // running so the user can try again.
    if (success)
        showResultAlert (title, fromBackup ? TRANS ("Loading the backup is complete. Please restart the program.")
                                           : TRANS ("The factory is restored. Please restart the program."),
                         [] { requestQuit(); });
    else
        showResultAlert (title, fromBackup ? TRANS ("Backup failed, please try again!")
                                           : TRANS ("Factory Reset failed, please try again!"));

    // This must come last: nothing may touch the window after it deletes itself.
    delete this;
}
