/*
 * Tests deleting, renaming and exporting IR files on a test volume, without a window. The fixture
 * puts IRs A to E on the volume, each used by the preset of its slot, then lists them and loads
 * the presets. Delete tests first run DeleteIRDisk::deleteFiles for the disk work and its
 * progress. They then run finishDelete against a RecordingIRPage, whose recorded calls show what
 * the page is told and in what order. Export tests name the destinations with nameDestinations
 * before exportFiles copies. The DeviceFiles test limits make deletes or writes fail partway and
 * are lifted again within each test.
 */
#include "IRActionsFixture.h"

#include "irs/DeleteIRDisk.h"
#include "irs/ExportDisk.h"
#include "irs/IRRenaming.h"
#include "support/RecordingIRPage.h"

#include <cstring>

/** Five IRs A to E on the volume, listed in that order, each used by the preset of its slot. */
class IRFileChangesTest : public IRActionsTest
{
protected:
    void SetUp() override
    {
        IRActionsTest::SetUp();
        PresetRecord records[200] = {};

        for (int i = 0; i < 5; ++i)
        {
            // 'A' + i gives the one-letter names A to E. The fourth argument of addIR runs from 1
            // to 5.
            const auto name = juce::String::charToString ((juce::juce_wchar) ('A' + i));
            irs.add (volume->addIR (name, 1, 0.2, i + 1));
            records[i] = PedalVolume::makeRecord ("Uses" + name, irs.getLast());
        }

        volume->writeBank (records, false);
        // listVolumeIRs fills disk().irList from the volume before the presets are loaded against
        // it.
        listVolumeIRs();
        ASSERT_TRUE (presets().loadPresetFiles());
    }

    juce::String presetIR (int slot) const   { return presets().records[slot].getIRNameText(); }

    /** Whether the preset of one of the first five slots holds exactly what it held at the
        start, but linked to this IR file: its name as a record stores it and its identity. */
    bool usesIR (int slot, const juce::File& irFile) const
    {
        const auto expected = PedalVolume::makeRecord ("Uses" + juce::String::charToString ((juce::juce_wchar) ('A' + slot)), irFile);
        return std::memcmp (&presets().records[slot], &expected, sizeof (expected)) == 0;
    }

    // Reads the first four bytes of option.bin as a little-endian word, or 0 when the file is
    // shorter. Tests only compare it before and after, to tell whether the bank was saved once.
    uint32_t selectorWord() const
    {
        const auto data = fileBytes ("option.bin");
        return data.getSize() >= 4 ? juce::ByteOrder::littleEndianInt (data.getData()) : 0;
    }

    // Unlike volumeNames, keeps the list's own order and has no extensions.
    juce::StringArray listNames() const
    {
        juce::StringArray names;

        for (const auto& entry : disk().irList)
            names.add (entry.name);

        return names;
    }

    IRDeleteJob deleteJob (std::initializer_list<int> rows) const
    {
        IRDeleteJob job;

        for (auto row : rows)
            job.entries.add (disk().irList[row]);

        // Progress is requested only for more than one file. The one-row delete below therefore
        // expects no progress calls at all.
        job.showProgress = job.entries.size() > 1;
        return job;
    }

    juce::Array<juce::File> irs;
};

//==============================================================================
TEST_F (IRFileChangesTest, DeletingOneIRMarksItsPresetsAndLeavesTheOthers)
{
    auto job = deleteJob ({ 2 });
    juce::Array<double> progress;
    // The callback collects each progress value reported during the delete.
    DeleteIRDisk::deleteFiles (job, [&] (double p) { progress.add (p); });

    EXPECT_TRUE (job.succeeded);
    EXPECT_TRUE (progress.isEmpty());
    EXPECT_FALSE (irs[2].exists());
    EXPECT_EQ (presetIR (2), "IR missing");
    EXPECT_EQ (presets().records[2].getIRId(), 0);
    EXPECT_EQ (presetIR (1), "B");
    EXPECT_EQ (presetIR (3), "D");

    // The list changes only in the completion, by path.
    EXPECT_EQ (disk().irList.size(), 5);
    // finishDelete changes the list and then tells the page, in this order: preview, list, space,
    // and finally the alert as title|message|button.
    RecordingIRPage page;
    DeleteIRDisk::finishDelete (job, page);
    EXPECT_EQ (listNames(), juce::StringArray ({ "A", "B", "D", "E" }));
    EXPECT_EQ (page.calls, juce::StringArray ({ "preview", "list", "space", "alert:Delete IR|Delete success|OK" }));
}

TEST_F (IRFileChangesTest, DeletingSeveralSavesTheBankOnce)
{
    const auto before = selectorWord();
    auto job = deleteJob ({ 0, 2, 4 });
    juce::Array<double> progress;
    DeleteIRDisk::deleteFiles (job, [&] (double p) { progress.add (p); });

    EXPECT_TRUE (job.succeeded);
    // Progress is reported before each file as the fraction already done, i/3 for i = 0, 1, 2, so
    // it never reaches 1.0.
    EXPECT_EQ (progress, juce::Array<double> ({ 0.0, 1.0 / 3.0, 2.0 / 3.0 }));
    EXPECT_NE (selectorWord(), before);   // one save turns the selector once; two would turn it back
    // This fixture's volumeNames keeps extensions and lists only the two files left.
    EXPECT_EQ (volumeNames(), juce::StringArray ({ "B.hrir", "D.hrir" }));

    for (int slot : { 0, 2, 4 })
        EXPECT_EQ (presetIR (slot), "IR missing") << slot;

    // The bank on the pedal says so too.
    presets().resetForTesting();
    listVolumeIRs();
    ASSERT_TRUE (presets().loadPresetFiles());
    EXPECT_EQ (presetIR (0), "IR missing");
    EXPECT_EQ (presetIR (1), "B");
}

TEST_F (IRFileChangesTest, AFileThatStaysKeepsItsPresetsAndTheLaterFiles)
{
    // With a limit of 1, B is deleted and C is the first to fail. D is never tried, so it and its
    // preset stay as they were.
    DeviceFiles::setDeleteLimitForTesting (1);
    auto job = deleteJob ({ 1, 2, 3 });
    DeleteIRDisk::deleteFiles (job);

    EXPECT_FALSE (job.succeeded);
    EXPECT_EQ (job.failedFileName, "C.hrir");
    EXPECT_EQ (volumeNames(), juce::StringArray ({ "A.hrir", "C.hrir", "D.hrir", "E.hrir" }));
    EXPECT_EQ (presetIR (1), "IR missing");
    EXPECT_EQ (presetIR (2), "C");
    EXPECT_EQ (presetIR (3), "D");

    // The list box and the list agree: B has left both.
    RecordingIRPage page;
    // One file did go, so the page is still refreshed before the failure alert names C.hrir.
    DeleteIRDisk::finishDelete (job, page);
    EXPECT_EQ (listNames(), juce::StringArray ({ "A", "C", "D", "E" }));
    EXPECT_EQ (page.calls, juce::StringArray ({ "preview", "list", "space",
                                                "alert:Delete IR|C.hrir\nFailed to delete, please try again.|OK" }));

    // Nothing deleted: nothing refreshed, nothing saved.
    DeviceFiles::setDeleteLimitForTesting (0);
    const auto before = selectorWord();
    job = deleteJob ({ 0 });
    DeleteIRDisk::deleteFiles (job);
    page.calls.clear();
    DeleteIRDisk::finishDelete (job, page);
    EXPECT_EQ (page.calls, juce::StringArray ({ "alert:Delete IR|A.hrir\nFailed to delete, please try again.|OK" }));
    EXPECT_EQ (selectorWord(), before);
}

TEST_F (IRFileChangesTest, FilesGoneButTheBankNotSavedIsNoSuccess)
{
    // This write limit lets the file deletion through but stops the bank save. The job counts as
    // succeeded, yet presetsSaved is false.
    DeviceFiles::setWriteLimitForTesting (10);
    auto job = deleteJob ({ 2 });
    DeleteIRDisk::deleteFiles (job);
    // -1 lifts the limit again before anything else writes.
    DeviceFiles::setWriteLimitForTesting (-1);

    EXPECT_TRUE (job.succeeded);
    EXPECT_FALSE (job.presetsSaved);
    EXPECT_FALSE (irs[2].exists());

    RecordingIRPage page;
    DeleteIRDisk::finishDelete (job, page);
    // The page is refreshed as for a success, but the alert reports the unsaved presets instead of
    // "Delete success".
    EXPECT_EQ (page.calls, juce::StringArray ({ "preview", "list", "space",
                                                "alert:Delete IR|The presets could not be saved on the device. Please check the "
                                                "stability of the USB connection and ensure sufficient device storage.|OK" }));
}

TEST_F (IRFileChangesTest, DeletingTheLastRowLowersNothingAndEmptiesNothingElse)
{
    // With row 4 selected and deleted, the selection stays at 4 and is not moved up onto D.
    ConstVar::getInstance()->selectedIRRow = 4;
    auto job = deleteJob ({ 4 });
    DeleteIRDisk::deleteFiles (job);
    RecordingIRPage page;
    DeleteIRDisk::finishDelete (job, page);
    EXPECT_EQ (listNames(), juce::StringArray ({ "A", "B", "C", "D" }));
    EXPECT_EQ (ConstVar::getInstance()->selectedIRRow, 4);

    ConstVar::getInstance()->selectedIRRow = 3;
    // With D selected at row 3, deleting A leaves B, C, D, so D is now at row 2 and the selection
    // drops by one to follow it.
    job = deleteJob ({ 0 });
    DeleteIRDisk::deleteFiles (job);
    DeleteIRDisk::finishDelete (job, page);
    EXPECT_EQ (ConstVar::getInstance()->selectedIRRow, 2);
}

//==============================================================================
TEST_F (IRFileChangesTest, RenameChecksEveryIROnTheVolumeIgnoringCase)
{
    const auto b = irs[1];
    const auto bBytes = bytesOf (b);

    struct Case { const char* name; juce::File file; juce::String newName; IRRenameResult result; };
    // The clash check covers every IR on the volume and ignores case. A slash, a colon or a
    // leading dot is refused outright, and no case changes any file.
    const Case cases[] = {
        { "onto another",          irs[0], "B",    IRRenameResult::nameTaken },
        { "onto another, case",    irs[0], "b",    IRRenameResult::nameTaken },
        { "slash",                 irs[0], "B/2",  IRRenameResult::forbiddenName },
        { "colon",                 irs[0], "B:2",  IRRenameResult::forbiddenName },
        { "leading dot",           irs[0], ".x",   IRRenameResult::forbiddenName },   // hidden from every listing
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (IRRenaming::renameIR (c.file, c.newName), c.result) << c.name;
        EXPECT_EQ (volumeNames(), juce::StringArray ({ "A.hrir", "B.hrir", "C.hrir", "D.hrir", "E.hrir" })) << c.name;
    }

    // A search narrowed the list to A alone: B is still on the volume and still refused.
    disk().loadIRList ({ irs[0] });
    EXPECT_EQ (IRRenaming::renameIR (irs[0], "B"), IRRenameResult::nameTaken);
    EXPECT_EQ (bytesOf (b), bBytes);
    EXPECT_EQ (presetIR (0), "A");
    EXPECT_EQ (IRRenaming::describe (IRRenameResult::nameTaken), "The name already exists, please try again");
}

TEST_F (IRFileChangesTest, RenameMovesTheFileAndThePresetsFollow)
{
    const auto aBytes = bytesOf (irs[0]);
    const auto hunyin = juce::String::fromUTF8 ("\xe6\xb7\xb7\xe5\x93\x8d");
    const auto omega = juce::String::fromUTF8 ("\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1");
    const auto umlaut = juce::String::fromUTF8 ("\xc3\xbc\xc3\xa9");

    // A renamed again and again. Its presets follow it whatever letters the name holds, also
    // those of which a preset stores nothing, and stay so after a reload and a later relink.
    struct Case { const char* name; juce::String newName; juce::StringArray expectedNames; };
    const Case cases[] = {
        { "plain",          "Cave", { "B.hrir", "C.hrir", "Cave.hrir", "D.hrir", "E.hrir" } },
        // Its own name in other letter case: the same file, renamed in place.
        { "own name, case", "cave", { "B.hrir", "C.hrir", "cave.hrir", "D.hrir", "E.hrir" } },
        { "chinese",        hunyin, { "B.hrir", "C.hrir", "D.hrir", "E.hrir", hunyin + ".hrir" } },
        { "greek",          omega,  { "B.hrir", "C.hrir", "D.hrir", "E.hrir", omega + ".hrir" } },
        { "umlaut",         umlaut, { "B.hrir", "C.hrir", "D.hrir", "E.hrir", umlaut + ".hrir" } },
    };

    // a follows the file through each rename, so every case renames the previous case's result.
    auto a = irs[0];

    for (const auto& c : cases)
    {
        ASSERT_EQ (IRRenaming::renameIR (a, c.newName), IRRenameResult::renamed) << c.name;
        a = onVolume (c.newName + ".hrir");
        EXPECT_EQ (volumeNames(), c.expectedNames) << c.name;
        EXPECT_EQ (bytesOf (a), aBytes) << c.name;
        IRInfo entry;
        // The list entry is found by the new path, so the rename must have updated the entry's
        // path as well as its name.
        ASSERT_TRUE (disk().getIR (disk().findIRByPath (a.getFullPathName()), entry)) << c.name;
        EXPECT_EQ (entry.name, c.newName) << c.name;
        EXPECT_TRUE (usesIR (0, a)) << c.name;
        EXPECT_TRUE (usesIR (1, irs[1])) << c.name;

        listVolumeIRs();
        ASSERT_TRUE (presets().loadPresetFiles()) << c.name;
        EXPECT_TRUE (usesIR (0, a)) << c.name;

        // Relinking presets to another IR must leave slot 0's record, and its link to a,
        // untouched.
        ASSERT_TRUE (presets().relinkPresetsToIR (irs[1])) << c.name;
        EXPECT_TRUE (usesIR (0, a)) << c.name;
    }
}

TEST_F (IRFileChangesTest, TwoNamesThatStoreAsNothingKeepTheirOwnPresets)
{
    const auto hunyin = onVolume (juce::String::fromUTF8 ("\xe6\xb7\xb7\xe5\x93\x8d.hrir"));
    const auto omega = onVolume (juce::String::fromUTF8 ("\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1.hrir"));

    // Both names store as nothing: each record keeps its own IR's name bytes and identity.
    ASSERT_EQ (IRRenaming::renameIR (irs[0], hunyin.getFileNameWithoutExtension()), IRRenameResult::renamed);
    ASSERT_EQ (IRRenaming::renameIR (irs[1], omega.getFileNameWithoutExtension()), IRRenameResult::renamed);
    // Both names store as nothing, so the name text alone cannot tell these two presets apart.
    EXPECT_EQ (presetIR (0), "");
    EXPECT_EQ (presetIR (1), "");
    EXPECT_TRUE (usesIR (0, hunyin));
    EXPECT_TRUE (usesIR (1, omega));

    // A new IR imported beside them leaves them so.
    ASSERT_TRUE (runImport (planNew ({ userWav ("Next.wav") })).ok);
    EXPECT_TRUE (usesIR (0, hunyin));
    EXPECT_TRUE (usesIR (1, omega));

    // One of them goes from the volume behind the program's back: the next relink unlinks its
    // preset and only that one; the other's name reads back the same, its identity tells.
    ASSERT_TRUE (hunyin.deleteFile());
    // The relink finds the first file gone and unlinks only slot 0. Slot 1 keeps its link because
    // the identity still matches.
    ASSERT_TRUE (presets().relinkPresetsToIR (irs[2]));
    EXPECT_EQ (presetIR (0), PresetRecord::missingIRName);
    EXPECT_EQ (presets().records[0].getIRId(), 0);
    EXPECT_TRUE (usesIR (1, omega));

    listVolumeIRs();
    ASSERT_TRUE (presets().loadPresetFiles());
    EXPECT_EQ (presetIR (0), PresetRecord::missingIRName);
    EXPECT_TRUE (usesIR (1, omega));

    // Deleting the other one through the program unlinks its preset in turn.
    auto job = deleteJob ({ disk().findIRByPath (omega.getFullPathName()) });
    DeleteIRDisk::deleteFiles (job);
    ASSERT_TRUE (job.succeeded);
    EXPECT_EQ (presetIR (1), PresetRecord::missingIRName);
    EXPECT_TRUE (usesIR (2, irs[2]));
}

TEST_F (IRFileChangesTest, ARenameNeverMovesOntoSomethingThere)
{
    // Not an IR file, so no clash; but the path is taken, and the move must not replace it.
    onVolume ("Big.hrir").createDirectory();
    onVolume ("big.hrir.txt").replaceWithText ("unrelated");

    // Both spellings fail with moveFailed, so the taken path is found ignoring case. The source
    // file, the list entry and the preset all stay unchanged.
    EXPECT_EQ (IRRenaming::renameIR (irs[0], "Big"), IRRenameResult::moveFailed);
    EXPECT_EQ (IRRenaming::renameIR (irs[0], "BIG"), IRRenameResult::moveFailed);
    EXPECT_TRUE (irs[0].existsAsFile());
    EXPECT_TRUE (onVolume ("Big.hrir").isDirectory());
    EXPECT_EQ (disk().irList[0].name, "A");
    EXPECT_EQ (presetIR (0), "A");
    EXPECT_EQ (IRRenaming::describe (IRRenameResult::moveFailed), "Rename failed, please try again.");

    // The file gone meanwhile (the volume withdrawn while the dialog was open).
    irs[1].deleteFile();
    // A source that has vanished fails the same way and creates nothing at the destination.
    EXPECT_EQ (IRRenaming::renameIR (irs[1], "Gone"), IRRenameResult::moveFailed);
    EXPECT_FALSE (onVolume ("Gone.hrir").exists());
}

//==============================================================================
TEST_F (IRFileChangesTest, ExportNamesNeverReplaceAFileIgnoringCase)
{
    TemporaryFolder out;
    out.getFile().getChildFile ("A.hrir").replaceWithText ("the user's own A");
    out.getFile().getChildFile ("b.hrir").replaceWithText ("the user's own b");

    // A and a copy of A named "A (1)" from the pedal: both must find their own names.
    const auto aOne = onVolume ("A (1).hrir");
    irs[0].copyFileTo (aOne);

    juce::StringArray sources;
    sources.add (irs[0].getFullPathName());
    sources.add (aOne.getFullPathName());
    sources.add (irs[1].getFullPathName());
    IRExportJob job;
    job.sourcePaths = sources;
    // Names are chosen before any copy. A becomes "A (1)" because A.hrir exists. "A (1)" becomes
    // "A (1) (1)" because the first source already claimed "A (1)" in this batch. B becomes "B
    // (1)" because b.hrir exists, ignoring case.
    job.destinationPaths = ExportDisk::nameDestinations (sources, out.getFile());

    juce::StringArray names;
    for (const auto& path : job.destinationPaths)
        names.add (juce::File (path).getFileName());
    EXPECT_EQ (names, juce::StringArray ({ "A (1).hrir", "A (1) (1).hrir", "B (1).hrir" }));

    juce::Array<double> progress;
    ExportDisk::exportFiles (job, [&] (double p) { progress.add (p); });
    ASSERT_TRUE (job.succeeded) << job.failedFileName;
    // Export progress is computed in float, so the expected thirds are float values widened to
    // double and not exact double thirds.
    EXPECT_EQ (progress, juce::Array<double> ({ 0.0, (double) (1.0f / 3.0f), (double) (2.0f / 3.0f) }));
    EXPECT_EQ (out.getFile().getChildFile ("A.hrir").loadFileAsString(), "the user's own A");
    EXPECT_EQ (out.getFile().getChildFile ("b.hrir").loadFileAsString(), "the user's own b");
    EXPECT_EQ (bytesOf (out.getFile().getChildFile ("A (1).hrir")), bytesOf (irs[0]));
    EXPECT_EQ (bytesOf (out.getFile().getChildFile ("B (1).hrir")), bytesOf (irs[1]));
    EXPECT_EQ (ExportDisk::describeOutcome (job), "Export success!");
}

TEST_F (IRFileChangesTest, AnExportCopyTakesTheNextNameWhenOneAppearsMeanwhile)
{
    TemporaryFolder out;
    IRExportJob job;
    job.sourcePaths = { irs[2].getFullPathName() };
    job.destinationPaths = ExportDisk::nameDestinations (job.sourcePaths, out.getFile());
    // c.hrir appears after the destination was named. The copy rechecks at write time and moves on
    // to "C (1)" without replacing it.
    out.getFile().getChildFile ("c.hrir").replaceWithText ("appeared");

    juce::Array<double> progress;
    ExportDisk::exportFiles (job, [&] (double p) { progress.add (p); });
    ASSERT_TRUE (job.succeeded);
    EXPECT_EQ (progress, juce::Array<double> ({ 0.0 }));
    EXPECT_EQ (out.getFile().getChildFile ("c.hrir").loadFileAsString(), "appeared");
    EXPECT_EQ (bytesOf (out.getFile().getChildFile ("C (1).hrir")), bytesOf (irs[2]));
}

TEST_F (IRFileChangesTest, AnExportStopsAtTheFirstMissingSourceOrBadName)
{
    TemporaryFolder out;
    IRExportJob job;
    job.sourcePaths = { irs[0].getFullPathName(), irs[1].getFullPathName(), irs[2].getFullPathName() };
    job.destinationPaths = ExportDisk::nameDestinations (job.sourcePaths, out.getFile());
    // B vanishes after naming. A is copied, B fails, and C is never tried.
    irs[1].deleteFile();

    ExportDisk::exportFiles (job);
    EXPECT_FALSE (job.succeeded);
    EXPECT_EQ (ExportDisk::describeOutcome (job), "B.hrir\nFile export failed, please try again.");
    EXPECT_TRUE (out.getFile().getChildFile ("A.hrir").existsAsFile());
    EXPECT_FALSE (out.getFile().getChildFile ("B.hrir").exists());
    EXPECT_FALSE (out.getFile().getChildFile ("C.hrir").exists());

    // A name the user's folders cannot hold: nothing is copied at all.
    TemporaryFolder second;
    const auto odd = onVolume ("Odd?.hrir");
    irs[3].copyFileTo (odd);
    IRExportJob named;
    named.sourcePaths = { irs[3].getFullPathName(), odd.getFullPathName() };
    named.destinationPaths = ExportDisk::nameDestinations (named.sourcePaths, second.getFile());
    // The '?' in the second source's name stops the whole job before any copy, even of the valid
    // first file.
    ExportDisk::exportFiles (named);
    EXPECT_TRUE (named.nameError);
    EXPECT_EQ (ExportDisk::describeOutcome (named), "Odd?.hrir\nFile name cannot contain any of these characters: \\ / : * ? \" < > |");
    EXPECT_TRUE (second.getFile().findChildFiles (juce::File::findFiles, false, "*").isEmpty());
}
