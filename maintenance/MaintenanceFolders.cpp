/*
 * Builds every maintenance path from one base folder beneath the system library folder. The
 * backup-time file and the restore-marker file sit beside the Backup folder, in its parent.
 */
#include "maintenance/MaintenanceFolders.h"

#include "platform/UserFolders.h"

namespace MaintenanceFolders
{

namespace
{
    juce::File getMakerFolder()
    {
        return platform::getSystemLibraryFolder().getChildFile ("Application Support").getChildFile ("Morvek");
    }
}

juce::File getBackupFolder()
{
    return getMakerFolder().getChildFile ("AmberTraceBackup").getChildFile ("Backup");
}

juce::File getBackupTimeFile()
{
    return getBackupFolder().getSiblingFile ("backup_time.text");
}

juce::File getRestoreMarkerFile()
{
    return getBackupFolder().getSiblingFile ("restore_swap.json");
}

juce::File getFactoryDataFolder()
{
    return getMakerFolder().getChildFile ("AmberTrace");
}

} // namespace MaintenanceFolders
