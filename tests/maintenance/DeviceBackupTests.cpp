#include "maintenance/DeviceBackup.h"
#include "maintenance/FreeSpace.h"
#include "stores/DeviceFiles.h"
#include "support/FolderSnapshot.h"
#include "support/PedalVolume.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
    struct DeviceBackupTest : public ::testing::Test
    {
        void SetUp() override
        {
            volume = std::make_unique<PedalVolume>();
            volume->makeCurrent();
            fillVolume (*volume);
        }

        void TearDown() override
        {
            DeviceFiles::setWriteLimitForTesting (-1);
            FreeSpace::setForTesting (-1);
            volume.reset();
        }

        // Bank, order, selector, favourites and three IRs.
        static void fillVolume (const PedalVolume& v)
        {
            PresetRecord records[200] = {};
            records[0] = PedalVolume::makeRecord ("Hall", v.addIR ("Hall", 2, 0.2, 1));
            records[7] = PedalVolume::makeRecord ("Room", v.addIR ("Room", 1, 0.3, 2));
            v.addIR ("Plate", 2, 0.1, 3);
            v.writeBank (records, false);

            int32_t order[200];
            for (int i = 0; i < 200; ++i)
                order[i] = 199 - i;

            v.writeOrder (order, true);
            v.getSysFile ("FavIR.bin").replaceWithText ("favourites");
        }

        juce::File backupFolder() const   { return library.getFile().getChildFile ("AmberTraceBackup/Backup"); }
        juce::File dateFile() const       { return library.getFile().getChildFile ("AmberTraceBackup/backup_time.text"); }

        FolderSnapshot pedal() const      { return snapshotFolder (volume->getRoot()); }

        // Nothing beside the folders but what belongs there.
        void expectNoStagingLeft() const
        {
            for (const auto& folder : { volume->getRoot(), backupFolder().getParentDirectory() })
                for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
                    EXPECT_FALSE (entry.getFile().getFileName().startsWithChar ('.')) << entry.getFile().getFullPathName();
        }

        TemporaryFolder library;
        std::unique_ptr<PedalVolume> volume;
    };
}

TEST_F (DeviceBackupTest, ARoundTripPutsBackEveryByteAndRemovesWhatTheBackupLacks)
{
    const auto before = pedal();
    std::vector<double> progress;

    ASSERT_TRUE (DeviceBackup::saveBackup (backupFolder(), dateFile(), "2025/03/05",
                                           [&] (double p) { progress.push_back (p); }));
    EXPECT_EQ (dateFile().loadFileAsString(), "2025/03/05");
    EXPECT_EQ (dateFile().getSize(), 10);
    EXPECT_EQ (describeDifference (before, snapshotFolder (backupFolder())), "");
    EXPECT_EQ (progress, (std::vector<double> { 0.0, (double) (1.0f / 3.0f), (double) (2.0f / 3.0f) }));
    expectNoStagingLeft();

    // The pedal changes: an IR goes, one comes, a SYS file changes, one is added.
    volume->getIRFolder().getChildFile ("Room.hrir").deleteFile();
    volume->addIR ("New", 1, 0.1, 9);
    volume->writeSelector (1, 0);
    volume->getSysFile ("extra.bin").replaceWithText ("x");
    ASSERT_NE (describeDifference (before, pedal()), "");

    ASSERT_TRUE (DeviceBackup::restoreDeviceFiles (backupFolder()));
    EXPECT_EQ (describeDifference (before, pedal()), "");
    expectNoStagingLeft();

    // The same without room for two copies: the folders are emptied and filled again.
    volume->addIR ("New", 1, 0.1, 9);
    FreeSpace::setForTesting (10);
    ASSERT_TRUE (DeviceBackup::restoreDeviceFiles (backupFolder()));
    EXPECT_EQ (describeDifference (before, pedal()), "");
    expectNoStagingLeft();
}

TEST_F (DeviceBackupTest, BackupDateText)
{
    EXPECT_EQ (DeviceBackup::formatBackupDate (juce::Time (2025, 2, 5, 23, 59)), "2025/03/05");
    EXPECT_EQ (DeviceBackup::formatBackupDate (juce::Time (2026, 11, 31, 0, 0)), "2026/12/31");
}

TEST_F (DeviceBackupTest, AFailedBackupKeepsTheOldBackupAndItsDate)
{
    ASSERT_TRUE (DeviceBackup::saveBackup (backupFolder(), dateFile(), "2025/01/01"));
    const auto oldBackup = snapshotFolder (backupFolder());
    volume->addIR ("Later", 2, 0.2, 5);

    struct Case { const char* name; std::function<void()> spoil; std::function<void()> mend; };
    const Case cases[] =
    {
        { "cut midway",    [] { DeviceFiles::setWriteLimitForTesting (50000); },
                           [] { DeviceFiles::setWriteLimitForTesting (-1); } },
        { "cut at once",   [] { DeviceFiles::setWriteLimitForTesting (0); },
                           [] { DeviceFiles::setWriteLimitForTesting (-1); } },
        { "SYS empty",     [this] { volume->getRoot().getChildFile ("SYS").moveFileTo (library.getFile().getChildFile ("SYS-aside")); volume->getRoot().getChildFile ("SYS").createDirectory(); },
                           [this] { volume->getRoot().getChildFile ("SYS").deleteRecursively(); library.getFile().getChildFile ("SYS-aside").moveFileTo (volume->getRoot().getChildFile ("SYS")); } },
        { "SYS gone",      [this] { volume->getRoot().getChildFile ("SYS").moveFileTo (library.getFile().getChildFile ("SYS-aside")); },
                           [this] { library.getFile().getChildFile ("SYS-aside").moveFileTo (volume->getRoot().getChildFile ("SYS")); } },
    };

    for (const auto& c : cases)
    {
        c.spoil();
        EXPECT_FALSE (DeviceBackup::saveBackup (backupFolder(), dateFile(), "2025/06/06")) << c.name;
        c.mend();

        EXPECT_EQ (describeDifference (oldBackup, snapshotFolder (backupFolder())), "") << c.name;
        EXPECT_EQ (dateFile().loadFileAsString(), "2025/01/01") << c.name;
        expectNoStagingLeft();
    }
}

TEST_F (DeviceBackupTest, APlainFileInTheBackupsPlaceIsLeftAloneAndFailsTheBackup)
{
    backupFolder().getParentDirectory().createDirectory();
    backupFolder().replaceWithText ("not a folder");

    EXPECT_FALSE (DeviceBackup::saveBackup (backupFolder(), dateFile(), "2025/06/06"));
    EXPECT_EQ (backupFolder().loadFileAsString(), "not a folder");
    EXPECT_FALSE (dateFile().exists());
    expectNoStagingLeft();
}

TEST_F (DeviceBackupTest, RefusedOrCutRestoresLeaveThePedalByteIdentical)
{
    ASSERT_TRUE (DeviceBackup::saveBackup (backupFolder(), dateFile(), "2025/01/01"));
    volume->addIR ("Kept", 1, 0.2, 7);
    const auto before = pedal();

    const auto source = backupFolder();
    const auto sys = source.getChildFile ("SYS");
    const auto aside = library.getFile().getChildFile ("aside");

    struct Case { const char* name; std::function<void()> spoil; std::function<void()> mend; };
    const Case cases[] =
    {
        { "source without SYS", [&] { sys.moveFileTo (aside); }, [&] { aside.moveFileTo (sys); } },
        { "source SYS empty",   [&] { sys.moveFileTo (aside); sys.createDirectory(); }, [&] { sys.deleteRecursively(); aside.moveFileTo (sys); } },
        { "source missing",     [&] { source.moveFileTo (aside); }, [&] { aside.moveFileTo (source); } },
        { "cut midway",         [] { DeviceFiles::setWriteLimitForTesting (40000); }, [] { DeviceFiles::setWriteLimitForTesting (-1); } },
        { "cut in SYS",         [&] { DeviceFiles::setWriteLimitForTesting (before.size() > 0 ? 130000 : 0); }, [] { DeviceFiles::setWriteLimitForTesting (-1); } },
    };

    for (const auto& c : cases)
    {
        c.spoil();
        EXPECT_FALSE (DeviceBackup::restoreDeviceFiles (source)) << c.name;
        c.mend();

        EXPECT_EQ (describeDifference (before, pedal()), "") << c.name;
        expectNoStagingLeft();
    }
}

TEST_F (DeviceBackupTest, ASourceWithoutIRsStillRestoresItsSYS)
{
    TemporaryFolder source;
    source.make ("IRFiles").getChildFile ("readme.txt").replaceWithText ("not an IR");
    source.make ("SYS").getChildFile ("option.bin").replaceWithText ("sys");

    ASSERT_TRUE (DeviceBackup::restoreDeviceFiles (source.getFile()));

    EXPECT_EQ (volume->getIRFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ (snapshotFolder (volume->getRoot().getChildFile ("SYS")), (FolderSnapshot { { "option.bin", "sys" } }));
}

TEST_F (DeviceBackupTest, LeftoversOfAnEarlierCutAreCleared)
{
    ASSERT_TRUE (DeviceBackup::saveBackup (backupFolder(), dateFile(), "2025/01/01"));
    const auto before = pedal();

    // A restore cut between its renames: "IRFiles" moved aside, staging half written.
    volume->getIRFolder().moveFileTo (DeviceBackup::oldBeside (volume->getIRFolder()));
    DeviceBackup::stagingBeside (volume->getRoot().getChildFile ("SYS")).getChildFile ("junk").create();

    ASSERT_TRUE (DeviceBackup::restoreDeviceFiles (backupFolder()));
    EXPECT_EQ (describeDifference (before, pedal()), "");
    expectNoStagingLeft();
}
