#pragma once

#include <juce_core/juce_core.h>

/**
    Where the firmware page and the maintenance pages keep their data on this computer, all
    below platform::getSystemLibraryFolder() (the system Library folder on macOS, the user's
    data folder on Linux).
*/
namespace MaintenanceFolders
{
    /** The last backup of the pedal's files: ".../Application Support/Morvek/AmberTraceBackup/Backup",
        with "IRFiles" and "SYS" inside. */
    juce::File getBackupFolder();

    /** The date of the last backup, beside the backup folder:
        ".../Application Support/Morvek/AmberTraceBackup/backup_time.text". */
    juce::File getBackupTimeFile();

    /** The marker a restore leaves beside the backup while it swaps the pedal's folders:
        ".../Application Support/Morvek/AmberTraceBackup/restore_swap.json". */
    juce::File getRestoreMarkerFile();

    /** The factory data: ".../Application Support/Morvek/AmberTrace", with "IRFiles", "SYS" and
        "version.bin" inside. */
    juce::File getFactoryDataFolder();
}
