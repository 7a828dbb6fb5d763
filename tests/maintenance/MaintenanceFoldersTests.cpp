/*
 * Checks that the backup folder, the backup date file and the factory data folder each sit at a
 * fixed path under the platform's system library folder.
 */
#include "maintenance/MaintenanceFolders.h"
#include "platform/UserFolders.h"

#include <gtest/gtest.h>

TEST (MaintenanceFolders, BelowTheSystemLibraryFolder)
{
    const auto library = platform::getSystemLibraryFolder();

    // The backup folder and the date file share one parent, so fixtures that delete that parent
    // remove both.
    EXPECT_EQ (MaintenanceFolders::getBackupFolder(),
               library.getChildFile ("Application Support/Morvek/AmberTraceBackup/Backup"));
    EXPECT_EQ (MaintenanceFolders::getBackupTimeFile(),
               library.getChildFile ("Application Support/Morvek/AmberTraceBackup/backup_time.text"));
    EXPECT_EQ (MaintenanceFolders::getFactoryDataFolder(),
               library.getChildFile ("Application Support/Morvek/AmberTrace"));
}
