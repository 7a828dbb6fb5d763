// Real windows: run under Xvfb (the test command does). Skipped without a display.

#include "app/ShellFixture.h"
#include "maintenance/DeviceBackup.h"
#include "maintenance/MaintenanceFolders.h"
#include "support/FolderSnapshot.h"

namespace
{
    struct ShellRestoreRecoveryTest : public ShellTest
    {
        void TearDown() override
        {
            DeviceBackup::setRenameLimitForTesting (-1);
            MaintenanceFolders::getBackupFolder().getParentDirectory().deleteRecursively();
            ShellTest::TearDown();
        }
    };
}

TEST_F (ShellRestoreRecoveryTest, ARestoreCutBetweenItsSwapsIsFinishedBeforeThePedalIsRead)
{
    // A backup of the pedal, a change, and a restore that ends (the program gone) right after it
    // moved the pedal's "IRFiles" aside: the volume no longer holds the pedal's two folders.
    volume.makeCurrent();
    ASSERT_EQ (DeviceBackup::saveBackup (MaintenanceFolders::getBackupFolder(), MaintenanceFolders::getBackupTimeFile(), "2025/01/01"),
               DeviceBackup::Saved::yes);
    volume.addIR ("Newer", 1, 0.2, 8);

    DeviceBackup::setRenameLimitForTesting (1);
    ASSERT_FALSE (DeviceBackup::restoreDeviceFiles (MaintenanceFolders::getBackupFolder(), DeviceBackup::Source::backup,
                                                    MaintenanceFolders::getRestoreMarkerFile()));
    DeviceBackup::setRenameLimitForTesting (-1);
    ASSERT_FALSE (volume.getIRFolder().exists());
    setDeviceVolume ({}, {}, DeviceVolumeSource::none);

    // The next start with the pedal: the swap is finished first, then the pedal loads.
    connectAndLoad();

    auto backup = snapshotFolder (MaintenanceFolders::getBackupFolder());
    backup.erase ("manifest.json");
    EXPECT_EQ (describeDifference (backup, snapshotFolder (volume.getRoot())), "");
    EXPECT_FALSE (MaintenanceFolders::getRestoreMarkerFile().exists());

    const juce::ScopedLock sl (DiskModel::getInstance()->irListLock);
    EXPECT_EQ (DiskModel::getInstance()->irList.size(), 2);
}
