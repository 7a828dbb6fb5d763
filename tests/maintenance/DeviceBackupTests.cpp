/*
 * Exercises saving the pedal's IRFiles and SYS folders into a backup folder with a manifest and a
 * date file, and restoring a backup or factory data onto the pedal by staging copies beside its
 * folders and swapping them in by rename, with a marker file that records an unfinished swap. Each
 * test gets a fresh simulated pedal volume filled by fillVolume and a temporary library folder
 * that holds the backup. Most tests spoil something, run the operation, undo the spoiling, then
 * compare folder snapshots byte by byte and check that no dot-named entry is left beside the
 * folders.
 */
#include "maintenance/BackupManifest.h"
#include "maintenance/DeviceBackup.h"
#include "platform/FreeSpace.h"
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
            // A new volume per test, made current so that the code under test works on it rather
            // than on an earlier test's volume.
            volume = std::make_unique<PedalVolume>();
            volume->makeCurrent();
            fillVolume (*volume);
        }

        void TearDown() override
        {
            // -1 lifts each hook, the same value the cases' mend steps use, so a limit left set by
            // a failing assertion cannot reach the next test.
            DeviceFiles::setWriteLimitForTesting (-1);
            DeviceBackup::setRenameLimitForTesting (-1);
            FreeSpace::setForTesting (-1);
            FreeSpace::setVolumeForTesting (-1, -1);
            volume.reset();
        }

        // Bank, order, selector, favourites and three IRs.
        static void fillVolume (const PedalVolume& v)
        {
            // A bank of 200 slots with only slots 0 and 7 used; the third IR, Plate, is referenced
            // by no record, so the backup also carries an IR that no preset uses.
            PresetRecord records[200] = {};
            records[0] = PedalVolume::makeRecord ("Hall", v.addIR ("Hall", 2, 0.2, 1));
            records[7] = PedalVolume::makeRecord ("Room", v.addIR ("Room", 1, 0.3, 2));
            v.addIR ("Plate", 2, 0.1, 3);
            v.writeBank (records, false);

            // Slot order reversed, for example order[0] is 199 and order[199] is 0, so the order
            // file differs from any default.
            int32_t order[200];
            for (int i = 0; i < 200; ++i)
                order[i] = 199 - i;

            v.writeOrder (order, true);
            v.getSysFile ("FavIR.bin").replaceWithText ("favourites");
        }

        juce::File backupFolder() const   { return library.getFile().getChildFile ("AmberTraceBackup/Backup"); }
        juce::File dateFile() const       { return library.getFile().getChildFile ("AmberTraceBackup/backup_time.text"); }
        juce::File marker() const         { return library.getFile().getChildFile ("AmberTraceBackup/restore_swap.json"); }

        bool save (const juce::String& date = "2025/01/01") const
        {
            // A save that ends as Saved::withoutDate counts as a failure here; tests that expect
            // that outcome call saveBackup directly.
            return DeviceBackup::saveBackup (backupFolder(), dateFile(), date) == DeviceBackup::Saved::yes;
        }

        bool restore (const juce::File& source, DeviceBackup::Source kind = DeviceBackup::Source::backup) const
        {
            // Every restore passes the same marker path, which lets tests check afterwards whether
            // an unfinished swap was recorded.
            return DeviceBackup::restoreDeviceFiles (source, kind, marker());
        }

        // The backup as the pedal would hold it: its two folders, without its manifest.
        FolderSnapshot backupContent() const
        {
            // The manifest exists only in the backup, so it is dropped to compare the backup's
            // folders with a snapshot of the pedal.
            auto content = snapshotFolder (backupFolder());
            content.erase ("manifest.json");
            return content;
        }

        FolderSnapshot pedal() const      { return snapshotFolder (volume->getRoot()); }

        // Nothing beside the folders but what belongs there.
        void expectNoStagingLeft() const
        {
            // Both the pedal root and the backup's parent folder are checked, since staging can
            // sit beside the pedal's folders and beside the backup and its date file.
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
    // Taken before the save, so that after the restore the pedal must match its state at backup
    // time, not any later change.
    const auto before = pedal();
    std::vector<double> progress;

    // The callback records each progress value the save reports.
    ASSERT_EQ (DeviceBackup::saveBackup (backupFolder(), dateFile(), "2025/03/05",
                                         [&] (double p) { progress.push_back (p); }),
               DeviceBackup::Saved::yes);
    EXPECT_EQ (dateFile().loadFileAsString(), "2025/03/05");
    // Ten bytes is exactly the length of the date text, so nothing such as a newline or terminator
    // is added.
    EXPECT_EQ (dateFile().getSize(), 10);
    // An empty difference means every file under IRFiles and SYS was copied with identical bytes
    // and no extra file appeared.
    EXPECT_EQ (describeDifference (before, backupContent()), "");
    EXPECT_TRUE (BackupManifest::getFile (backupFolder()).existsAsFile());
    // The thirds are computed in float and then widened, so the test expects the float-rounded
    // values exactly; no final 1.0 is expected.
    EXPECT_EQ (progress, (std::vector<double> { 0.0, (double) (1.0f / 3.0f), (double) (2.0f / 3.0f) }));
    expectNoStagingLeft();

    // The pedal changes: an IR goes, one comes, a SYS file changes, one is added.
    volume->getIRFolder().getChildFile ("Room.hrir").deleteFile();
    // Together with the deleted Room.hrir, this gives the restore one IR to bring back and one to
    // remove.
    volume->addIR ("New", 1, 0.1, 9);
    volume->writeSelector (1, 0);
    volume->getSysFile ("extra.bin").replaceWithText ("x");
    // Guards the test: if the changes did not show, the restore below would prove nothing.
    ASSERT_NE (describeDifference (before, pedal()), "");

    // The restore has to remove New.hrir and extra.bin as well as write back Room.hrir and the
    // selector, because the difference also reports extra files.
    ASSERT_TRUE (restore (backupFolder()));
    EXPECT_EQ (describeDifference (before, pedal()), "");
    expectNoStagingLeft();

    // The same without room for two copies: the folders are emptied and filled again.
    volume->addIR ("New", 1, 0.1, 9);
    // With only ten bytes reported free, the restore cannot stage a full copy beside the pedal's
    // folders and has to take the in-place road.
    FreeSpace::setForTesting (10);
    ASSERT_TRUE (restore (backupFolder()));
    EXPECT_EQ (describeDifference (before, pedal()), "");
    expectNoStagingLeft();
}

TEST_F (DeviceBackupTest, BackupDateText)
{
    // juce::Time months count from zero, so month 2 prints as 03; the hour and minute are dropped.
    EXPECT_EQ (DeviceBackup::formatBackupDate (juce::Time (2025, 2, 5, 23, 59)), "2025/03/05");
    // Month index 11 gives 12, the last month, and midnight still lands on the given day.
    EXPECT_EQ (DeviceBackup::formatBackupDate (juce::Time (2026, 11, 31, 0, 0)), "2026/12/31");
}

TEST_F (DeviceBackupTest, AFailedBackupKeepsTheOldBackupAndItsDate)
{
    // The first backup and its date file are what every failed save below must leave untouched.
    ASSERT_TRUE (save());
    const auto oldBackup = snapshotFolder (backupFolder());
    // A change on the pedal, so that a save that wrongly replaced the old backup would show up in
    // the comparison.
    volume->addIR ("Later", 2, 0.2, 5);

    struct Case { const char* name; std::function<void()> spoil; std::function<void()> mend; };
    // The cases run in order on the same fixture, so each mend has to undo its spoil exactly
    // before the next case starts.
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
        // An empty or missing SYS folder on the pedal is refused as a source, just as writes cut
        // after 50000 bytes or at once are refused.
        EXPECT_EQ (DeviceBackup::saveBackup (backupFolder(), dateFile(), "2025/06/06"), DeviceBackup::Saved::no) << c.name;
        c.mend();

        EXPECT_EQ (describeDifference (oldBackup, snapshotFolder (backupFolder())), "") << c.name;
        // The date is checked separately because a failed save must not leave the new date beside
        // the old backup.
        EXPECT_EQ (dateFile().loadFileAsString(), "2025/01/01") << c.name;
        expectNoStagingLeft();
    }
}

TEST_F (DeviceBackupTest, APlainFileInTheBackupsPlaceIsLeftAloneAndFailsTheBackup)
{
    backupFolder().getParentDirectory().createDirectory();
    // A plain file stands where the backup folder should go.
    backupFolder().replaceWithText ("not a folder");

    EXPECT_EQ (DeviceBackup::saveBackup (backupFolder(), dateFile(), "2025/06/06"), DeviceBackup::Saved::no);
    // The file keeps its text, so the save neither deleted nor overwrote it before failing.
    EXPECT_EQ (backupFolder().loadFileAsString(), "not a folder");
    // No date file is written, since no backup was made.
    EXPECT_FALSE (dateFile().exists());
    expectNoStagingLeft();
}

TEST_F (DeviceBackupTest, RefusedOrCutRestoresLeaveThePedalByteIdentical)
{
    // The backup is taken first; the IR added afterwards makes the pedal differ from it, so a
    // restore that partly ran would change the pedal.
    ASSERT_TRUE (save());
    volume->addIR ("Kept", 1, 0.2, 7);
    const auto before = pedal();

    const auto source = backupFolder();
    const auto sys = source.getChildFile ("SYS");
    const auto aside = library.getFile().getChildFile ("aside");

    struct Case { const char* name; std::function<void()> spoil; std::function<void()> mend; };
    // The first three cases spoil the source before anything is copied; the last two cut writes
    // partway through the copy.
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
        // Each case has to fail and leave the pedal matching its snapshot, including the IR added
        // after the save.
        EXPECT_FALSE (restore (source)) << c.name;
        c.mend();

        EXPECT_EQ (describeDifference (before, pedal()), "") << c.name;
        expectNoStagingLeft();
    }
}

TEST_F (DeviceBackupTest, ASourceWithoutIRsStillRestoresItsSYS)
{
    TemporaryFolder source;
    // A folder named IRFiles holding only a text file counts as having no IRs.
    source.make ("IRFiles").getChildFile ("readme.txt").replaceWithText ("not an IR");
    source.make ("SYS").getChildFile ("option.bin").replaceWithText ("sys");

    // A source made by hand, without manifest or preset bank, is accepted.
    ASSERT_TRUE (restore (source.getFile()));

    // The pedal's IR folder ends up empty, so its earlier IRs are removed and the text file is not
    // copied.
    EXPECT_EQ (volume->getIRFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    // SYS ends up holding only the source's one file; the pedal's own SYS files are gone.
    EXPECT_EQ (snapshotFolder (volume->getRoot().getChildFile ("SYS")), (FolderSnapshot { { "option.bin", "sys" } }));

    // The factory data is the maker's: its files are taken at whatever size they have.
    source.getFile().getChildFile ("SYS/PresetA.bin").replaceWithText ("factory bank");
    // As a backup, the same folder is now refused, because its PresetA.bin does not have the size
    // a preset bank has.
    EXPECT_FALSE (restore (source.getFile()));
    // The factory-data kind skips that size check, so the short PresetA.bin is copied as it is.
    ASSERT_TRUE (restore (source.getFile(), DeviceBackup::Source::factoryData));
    EXPECT_EQ (snapshotFolder (volume->getRoot().getChildFile ("SYS")),
               (FolderSnapshot { { "PresetA.bin", "factory bank" }, { "option.bin", "sys" } }));
}

TEST_F (DeviceBackupTest, LeftoversOfAnEarlierCutAreCleared)
{
    // Right after the save the pedal equals the backup, so the expected end state is simply the
    // state before the simulated cut.
    ASSERT_TRUE (save());
    const auto before = pedal();

    // A restore cut between its renames: "IRFiles" moved aside, staging half written.
    volume->getIRFolder().moveFileTo (DeviceBackup::oldBeside (volume->getIRFolder()));
    // A staging folder beside SYS with a file in it stands for copying that was cut halfway.
    DeviceBackup::stagingBeside (volume->getRoot().getChildFile ("SYS")).getChildFile ("junk").create();

    // The restore has to succeed despite the aside folder and the staging junk, and leave neither
    // behind.
    ASSERT_TRUE (restore (backupFolder()));
    EXPECT_EQ (describeDifference (before, pedal()), "");
    expectNoStagingLeft();
}

TEST (DeviceBackupRecovery, TheCopyAsideGoesOnlyWhenAWholeFolderStandsInItsPlace)
{
    // What a cut swap can leave where the folder goes, and what must be there afterwards.
    enum class InPlace { nothing, folder, file };
    // inPlaceAfter is the text expected in the in-place folder's SYS/PresetA.bin, or in the file
    // itself when a plain file stands there.
    struct Case { const char* name; InPlace inPlace; bool copyAsideKept; const char* inPlaceAfter; };
    const Case cases[] = {
        { "cut between the renames: the copy is put back", InPlace::nothing, false, "aside" },
        { "cut after the swap: the new folder stays",      InPlace::folder,  false, "new" },
        { "a file in the way: the copy is the last one",   InPlace::file,    true,  "a file" },
    };

    for (const auto& c : cases)
    {
        // A fresh parent folder per case, so one case's leftovers cannot affect the next.
        const TemporaryFolder parent;
        const auto folder = parent.getFile().getChildFile ("Backup");
        const auto aside = DeviceBackup::oldBeside (folder);
        // Every case starts with a copy aside holding SYS/PresetA.bin with the text "aside", and a
        // half-written staging folder.
        ASSERT_TRUE (aside.getChildFile ("SYS").createDirectory().wasOk()) << c.name;
        ASSERT_TRUE (aside.getChildFile ("SYS/PresetA.bin").replaceWithText ("aside")) << c.name;
        ASSERT_TRUE (DeviceBackup::stagingBeside (folder).getChildFile ("half").create().wasOk()) << c.name;

        if (c.inPlace == InPlace::folder)
        {
            ASSERT_TRUE (folder.getChildFile ("SYS").createDirectory().wasOk()) << c.name;
            ASSERT_TRUE (folder.getChildFile ("SYS/PresetA.bin").replaceWithText ("new")) << c.name;
        }
        else if (c.inPlace == InPlace::file)
        {
            ASSERT_TRUE (folder.replaceWithText ("a file")) << c.name;
        }

        // With nothing in place the copy aside is renamed back; with a whole folder in place the
        // aside copy is deleted; with a file in the way the aside copy is kept, as the only copy.
        DeviceBackup::recoverBeside (folder);

        // The copy aside is kept only in the file case.
        EXPECT_EQ (aside.exists(), c.copyAsideKept) << c.name;

        if (c.copyAsideKept)
        {
            // The snapshot lists the folder itself with a trailing slash and empty text, beside
            // each file with its contents.
            EXPECT_EQ (snapshotFolder (aside), (FolderSnapshot { { "SYS/", "" }, { "SYS/PresetA.bin", "aside" } })) << c.name;
        }

        // A plain file in place is read as it is; a folder is read through its SYS/PresetA.bin.
        const auto inPlace = folder.isDirectory() ? folder.getChildFile ("SYS/PresetA.bin") : folder;
        EXPECT_EQ (inPlace.loadFileAsString(), c.inPlaceAfter) << c.name;
        // The half-written staging is removed in every case.
        EXPECT_FALSE (DeviceBackup::stagingBeside (folder).exists()) << c.name;
    }
}

TEST_F (DeviceBackupTest, ADamagedBackupIsRefusedBeforeThePedalIsTouched)
{
    // A second bank of the same size, so that two files can trade places.
    const auto hall = volume->getIRFolder().getChildFile ("Hall.hrir");
    // Only slot 3 is used and points at Hall.hrir; the second write with true adds the other bank
    // of the same size, so PresetA.bin and PresetB.bin can trade places without changing any size.
    PresetRecord records[200] = {};
    records[3] = PedalVolume::makeRecord ("Other", hall);
    volume->writeBank (records, false);
    records[3] = PedalVolume::makeRecord ("Third", hall);
    volume->writeBank (records, true);

    ASSERT_TRUE (save());
    // Added after the save, so a restore that ran even in part would remove it and show up in the
    // comparison.
    volume->addIR ("Kept", 1, 0.2, 7);
    const auto before = pedal();

    const auto sys = backupFolder().getChildFile ("SYS");
    const auto irs = backupFolder().getChildFile ("IRFiles");
    const auto presetA = sys.getChildFile ("PresetA.bin");
    const auto presetB = sys.getChildFile ("PresetB.bin");
    const auto aside = library.getFile().getChildFile ("aside");
    const auto goodCopy = library.getFile().getChildFile ("good");
    // A pristine copy of the backup, used to reset it after each spoiled case.
    ASSERT_TRUE (backupFolder().copyDirectoryTo (goodCopy));

    // Keeps the first half of a file's bytes; an odd length rounds down.
    const auto cut = [] (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        // replaceWithData writes the given number of bytes from the start of the loaded data.
        file.replaceWithData (bytes.getData(), bytes.getSize() / 2);
    };

    struct Case { const char* name; std::function<void()> spoil; };
    const Case cases[] =
    {
        { "PresetA.bin cut in half",  [&] { cut (presetA); } },
        { "an IR cut in half",        [&] { cut (irs.getChildFile ("Hall.hrir")); } },
        { "two files swapped",        [&] { presetA.moveFileTo (aside); presetB.moveFileTo (presetA); aside.moveFileTo (presetB); } },
        { "a byte changed",           [&] { juce::FileOutputStream out (presetA); out.setPosition (100); out.writeByte ('x'); } },
        { "a file missing",           [&] { irs.getChildFile ("Plate.hrir").deleteFile(); } },
        { "a file added",             [&] { irs.getChildFile ("Stray.hrir").replaceWithText ("not from the backup"); } },
        { "manifest damaged",         [&] { BackupManifest::getFile (backupFolder()).replaceWithText ("{\"files\": [{\"name\": 3}]}"); } },
        { "manifest not JSON",        [&] { BackupManifest::getFile (backupFolder()).replaceWithText ("\x01\x02"); } },
    };

    for (const auto& c : cases)
    {
        c.spoil();
        // Each damage has to be caught before the pedal is changed, so the pedal still matches its
        // snapshot.
        EXPECT_FALSE (restore (backupFolder())) << c.name;
        EXPECT_EQ (describeDifference (before, pedal()), "") << c.name;
        expectNoStagingLeft();

        // Back to the good backup for the next case.
        backupFolder().deleteRecursively();
        ASSERT_TRUE (goodCopy.copyDirectoryTo (backupFolder()));
    }

    // The mended backup restores.
    ASSERT_TRUE (restore (backupFolder()));
    // After all the refusals, the good backup still restores fully.
    EXPECT_EQ (describeDifference (backupContent(), pedal()), "");
}

TEST_F (DeviceBackupTest, ABackupWithoutManifestIsCheckedForTheStoresFileSizes)
{
    ASSERT_TRUE (save());
    // Without a manifest only file sizes can be checked, so a cut file is the damage used here.
    BackupManifest::getFile (backupFolder()).deleteFile();
    volume->addIR ("Kept", 1, 0.2, 7);
    const auto before = pedal();

    const auto presetA = backupFolder().getChildFile ("SYS/PresetA.bin");
    juce::MemoryBlock whole;
    presetA.loadFileAsData (whole);
    // Half of PresetA.bin, a size that does not fit a preset bank.
    presetA.replaceWithData (whole.getData(), whole.getSize() / 2);

    EXPECT_FALSE (restore (backupFolder()));
    EXPECT_EQ (describeDifference (before, pedal()), "");

    // Writing back the whole saved bytes restores the original size.
    presetA.replaceWithData (whole.getData(), whole.getSize());
    ASSERT_TRUE (restore (backupFolder()));
    EXPECT_EQ (describeDifference (backupContent(), pedal()), "");
}

TEST_F (DeviceBackupTest, TheDateIsPreparedBeforeTheOldBackupGoes)
{
    // An explicit date, compared below as the date that has to survive the failed save.
    ASSERT_TRUE (save ("2025/01/01"));
    const auto oldBackup = snapshotFolder (backupFolder());
    volume->addIR ("Later", 2, 0.2, 5);

    // The date cannot be prepared: nothing changes.
    const auto dateStaging = DeviceBackup::stagingBeside (dateFile());
    // A file inside the date's staging path makes that path a non-empty folder, so the new date
    // text cannot be written there.
    dateStaging.getChildFile ("blocker").create();

    // The save fails before the old backup is replaced.
    EXPECT_EQ (DeviceBackup::saveBackup (backupFolder(), dateFile(), "2025/06/06"), DeviceBackup::Saved::no);
    EXPECT_EQ (describeDifference (oldBackup, snapshotFolder (backupFolder())), "");
    EXPECT_EQ (dateFile().loadFileAsString(), "2025/01/01");
    dateStaging.deleteRecursively();

    // Only the date's last rename fails: the new backup is whole, and says so.
    dateFile().deleteFile();
    // The date file's own path is now a folder with a file in it, so only the final rename onto it
    // can fail.
    dateFile().getChildFile ("blocker").create();

    // withoutDate reports that the backup is whole but its date could not be put in place.
    EXPECT_EQ (DeviceBackup::saveBackup (backupFolder(), dateFile(), "2025/06/06"), DeviceBackup::Saved::withoutDate);
    // The new backup matches the current pedal, including the IR added after the first save.
    EXPECT_EQ (describeDifference (pedal(), backupContent()), "");
    expectNoStagingLeft();
    // A backup saved without its date still restores.
    EXPECT_TRUE (restore (backupFolder()));
}

TEST_F (DeviceBackupTest, ARestoreCutBetweenItsSwapsIsFinishedOnTheNextStartOrRestore)
{
    ASSERT_TRUE (save());
    const auto backup = backupContent();
    volume->addIR ("Newer", 1, 0.2, 8);
    volume->writeSelector (1, 1);
    const auto before = pedal();
    const auto pristine = library.getFile().getChildFile ("pristine");
    // A full copy of the pedal, used to reset it to its exact earlier state after each case.
    ASSERT_TRUE (volume->getRoot().copyDirectoryTo (pristine));

    // A cut before each of the four renames: IRFiles aside, its staging in; SYS aside, its
    // staging in.
    for (int renames = 0; renames < 4; ++renames)
    {
        // For each cut point, two ways to finish: a call at start-up, or a later restore that
        // first finishes the earlier swap.
        for (const auto road : { "start", "restore" })
        {
            // Allows this many renames before the next one fails: 0 cuts before the first of the
            // four renames and 3 cuts before the last.
            DeviceBackup::setRenameLimitForTesting (renames);
            EXPECT_FALSE (restore (backupFolder())) << renames << " " << road;
            DeviceBackup::setRenameLimitForTesting (-1);
            // The failed restore leaves its marker, which is what both roads use to finish the
            // swap.
            EXPECT_TRUE (marker().existsAsFile()) << renames << " " << road;

            if (juce::String (road) == "start")
            {
                // Returns true when the pedal ends fully on the backup's side for any cut point.
                EXPECT_TRUE (DeviceBackup::finishInterruptedRestore (marker())) << renames;
            }
            else
            {
                // The next restore is itself cut short in its copies: the pedal still gets the
                // whole earlier swap, never new IRs beside old system files.
                DeviceFiles::setWriteLimitForTesting (0);
                // Writes are cut at once, so this restore fails in its own copying; the earlier
                // swap has to be finished before that.
                EXPECT_FALSE (restore (backupFolder())) << renames;
                DeviceFiles::setWriteLimitForTesting (-1);
            }

            // Both roads leave the pedal equal to the backup and the marker removed.
            EXPECT_EQ (describeDifference (backup, pedal()), "") << renames << " " << road;
            EXPECT_FALSE (marker().exists()) << renames << " " << road;
            expectNoStagingLeft();

            // Back to the pedal as it was, for the next case.
            volume->clear();
            ASSERT_TRUE (pristine.copyDirectoryTo (volume->getRoot()));
            ASSERT_EQ (describeDifference (before, pedal()), "");
        }
    }
}

TEST_F (DeviceBackupTest, ACutSwapThatCannotBeFinishedIsRolledBack)
{
    ASSERT_TRUE (save());
    volume->addIR ("Newer", 1, 0.2, 8);
    const auto before = pedal();

    // Cut after the IR folders were swapped; then the staged SYS goes missing.
    DeviceBackup::setRenameLimitForTesting (2);
    // Two renames are allowed: IRFiles is moved aside and its staging moved in; the third rename,
    // SYS aside, fails.
    EXPECT_FALSE (restore (backupFolder()));
    DeviceBackup::setRenameLimitForTesting (-1);
    // Without the staged SYS the swap cannot be finished, so the call has to undo the IRFiles swap
    // instead.
    DeviceBackup::stagingBeside (volume->getRoot().getChildFile ("SYS")).deleteRecursively();

    EXPECT_TRUE (DeviceBackup::finishInterruptedRestore (marker()));
    // The pedal matches its state before the restore, with the IR added after the save still
    // present.
    EXPECT_EQ (describeDifference (before, pedal()), "");
    EXPECT_FALSE (marker().exists());
    expectNoStagingLeft();

    // A marker for a volume that is not mounted waits; one that is not ours is dropped.
    marker().replaceWithText ("{\"volume\": \"/nowhere/pedal\", \"then\": \"finish\", \"folders\": [\"IRFiles\", \"SYS\"]}");
    // Returns true yet keeps the marker, because its volume path is not mounted.
    EXPECT_TRUE (DeviceBackup::finishInterruptedRestore (marker()));
    EXPECT_TRUE (marker().exists());
    // A marker that names the pedal's volume but lists a folder outside it.
    marker().replaceWithText ("{\"volume\": \"" + volume->getRoot().getFullPathName() + "\", \"then\": \"finish\", \"folders\": [\"..\"]}");
    EXPECT_TRUE (DeviceBackup::finishInterruptedRestore (marker()));
    // That marker is deleted and nothing on the pedal changes.
    EXPECT_FALSE (marker().exists());
    EXPECT_EQ (describeDifference (before, pedal()), "");
}

TEST_F (DeviceBackupTest, RoomIsCountedInTheVolumesClusters)
{
    struct Case { juce::Array<juce::int64> sizes; juce::int64 block; juce::int64 expected; };
    // The expected values fit each file rounded up to whole clusters, with empty files taking
    // none, plus a margin of the larger of 1 MiB and sixteen clusters; for example 4096, 4097 and
    // 0 bytes with 4096-byte clusters take 1 + 2 + 0 clusters, and one byte in 131072-byte
    // clusters gets a margin of 16 × 131072 bytes.
    const Case cases[] =
    {
        { {},                      4096,  1 << 20 },
        { { 1 },                   4096,  4096 + (1 << 20) },
        { { 4096, 4097, 0 },       4096,  3 * 4096 + (1 << 20) },
        { { 38464, 800, 8 },      32768,  4 * 32768 + (1 << 20) },
        { { 1 },                 131072,  131072 + 16 * 131072 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FreeSpace::getRoomNeeded (c.sizes, c.block), c.expected) << c.block;

    // A restore that fits by bytes but not by clusters does not stage a copy beside the
    // pedal's files (here, a cut at its first rename would show it did).
    ASSERT_TRUE (save());
    // Bytes are summed from the backup's file contents alone, so folders and the manifest are left
    // out.
    const auto backup = backupContent();
    juce::int64 bytes = 0;
    for (const auto& [name, content] : backup)
        bytes += (juce::int64) content.size();

    // Clusters of 1 MiB, with the volume size left unset; each small file then takes a whole MiB.
    FreeSpace::setVolumeForTesting (-1, 1 << 20);
    // Room for every byte plus the margin, but not for the files rounded up to whole clusters.
    FreeSpace::setForTesting (bytes + (1 << 20));
    // Any rename would fail, so a successful restore shows that nothing was staged and renamed in;
    // the folders were emptied and refilled in place.
    DeviceBackup::setRenameLimitForTesting (0);

    EXPECT_TRUE (restore (backupFolder()));
    EXPECT_EQ (describeDifference (backup, pedal()), "");
}
