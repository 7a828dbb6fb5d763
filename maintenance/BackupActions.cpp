/*
 * Handles the backup buttons. Each one checks the device volume, then asks for confirmation in an
 * alert. On OK it starts the progress window that does the work. Saving passes onSaved on to the
 * save window; loading starts the factory-reset window with true.
 */
#include "maintenance/BackupActions.h"

#include "core/ConstVar.h"
#include "maintenance/FactoryResetProgressWindow.h"
#include "maintenance/SaveBackupProgressWindow.h"
#include "ui/DeviceCheck.h"

void BackupActions::saveBackupClicked (std::function<void()> onSaved)
{
    // If the volume check fails, no alert is shown.
    if (! checkDeviceVolume())
        return;

    ConstVar::getInstance()->getMVAlertWindow (juce::translate ("Save Backup"),
                                               juce::translate ("About to back up the current device data?"),
                                               { juce::translate ("Cancel"), juce::translate ("OK") },
                                               [onSaved] (int button, bool)
                                               {
                                                   // Index 1 matches OK, the second label. Any other
                                                   // index does nothing, and onSaved is not passed on.
                                                   if (button == 1)
                                                       SaveBackupProgressWindow::start (onSaved);
                                               },
                                               false);
}

void BackupActions::loadBackupClicked (const juce::Component& loadBackupButton)
{
    if (! checkDeviceVolume())
        return;

    // This is checked after the volume check, so a disabled button still runs checkDeviceVolume.
    if (! loadBackupButton.isEnabled())
        return;

    ConstVar::getInstance()->getMVAlertWindow (juce::translate ("Load Backup"),
                                               juce::translate ("Loading the backup will overwrite the current data on the device. Please confirm whether to proceed?"),
                                               { juce::translate ("Cancel"), juce::translate ("OK") },
                                               [] (int button, bool)
                                               {
                                                   // Loading a backup goes through
                                                   // FactoryResetProgressWindow, with true as its
                                                   // argument.
                                                   if (button == 1)
                                                       FactoryResetProgressWindow::start (true);
                                               },
                                               false);
}
