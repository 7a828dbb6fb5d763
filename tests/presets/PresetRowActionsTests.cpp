// Alerts, the rename dialog and progress windows are real windows: run under Xvfb (the test
// command does). Skipped without a display.

#include "presets/PresetPageFixture.h"

#include "presets/DeletePresetWindow.h"
#include "presets/MVPreviewCell.h"
#include "presets/PresetRowActions.h"
#include "support/FolderSnapshot.h"
#include "support/ScriptedFileChooser.h"
#include "support/TemporaryFolder.h"
#include "ui/IRRenameWindow.h"

#include <cstring>

namespace
{
    // Walks the menu's items in order and writes "1" for each enabled item and "0" for each
    // disabled one, so the six row items give a six-character string such as "111011".
    juce::String menuState (const juce::PopupMenu& menu)
    {
        juce::StringArray enabled;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            enabled.add (it.getItem().isEnabled ? "1" : "0");

        return enabled.joinIntoString ("");
    }

    // Reads the 32-bit little-endian word at position index, so index 0 is bytes 0 to 3; the block
    // must hold at least 4 * (index + 1) bytes.
    uint32_t selectorWord (const juce::MemoryBlock& data, int index)
    {
        return juce::ByteOrder::littleEndianInt (static_cast<const char*> (data.getData()) + 4 * index);
    }

    // Copies one 192-byte record out of a bank file image: the records start after 8 bytes and the
    // model's header block, so slot 20 begins at 8 + headerBlockBytes + 3840.
    PresetRecord bankRecord (const juce::MemoryBlock& bank, int slot)
    {
        PresetRecord record;
        std::memcpy (&record, static_cast<const char*> (bank.getData()) + 8 + PresetModel::headerBlockBytes + slot * 192, 192);
        return record;
    }

    // Compares every byte of the two records, so any difference anywhere in the record counts.
    bool sameRecord (const PresetRecord& a, const PresetRecord& b)   { return std::memcmp (&a, &b, sizeof (a)) == 0; }
}

// Each test gets a loaded and built preset page, a temporary folder for exported files and import
// sources, and a scripted file chooser that answers the file requests the row actions make.
class PresetRowActionsTest : public PresetPageTest
{
protected:
    void SetUp() override
    {
        PresetPageTest::SetUp();

        // Skips only after the base SetUp has run; gtest still calls TearDown for a skipped test,
        // and the base TearDown then has a set-up fixture to undo.
        if (! hasDisplay())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";

        loadAndBuild();
        // Gives the page's parent the full page size, so the tree can lay out its rows and the
        // item components that tests look for exist.
        parent.setBounds (0, 0, pageWidth, pageHeight);
    }

    void TearDown() override
    {
        // Closes menus and alerts before the base fixture goes, so no modal window outlives the
        // page and stores it shows.
        closeMenusAndWindows();
        PresetPageTest::TearDown();
    }

    // Row actions take the tree through this pointer; AnImportChooserOutlivesTheRowsOfASearch
    // shows that an action finished after the page is reset still writes its file and leaves the
    // tree alone.
    PresetRowActions::TreePointer pointer()   { return PresetRowActions::TreePointer (&tree()); }

    /** A ".preset" file holding the record, without an IR. */
    juce::File makePresetFile (const juce::String& name)
    {
        auto record = PedalVolume::makeRecord (name);
        // Slot 0 is borrowed for the export: its record is saved here and stored back afterwards,
        // so tests that later check slot 0 still find "Preset 0".
        const auto saved = presets().copyRecord (0);
        presets().storeRecord (0, record);
        auto file = files.getFile().getChildFile (name + ".preset");
        EXPECT_TRUE (presets().exportPresetFile (0, file));
        presets().storeRecord (0, saved);
        return file;
    }

    // Holds the files the tests export into, and the preset and text files they import from.
    TemporaryFolder files;
    // Answers file requests from a script: pick queues an answer before the request, answerPending
    // answers one already open, cancel refuses, and getRequests lists what was asked.
    ScriptedFileChooser chooser;
};

//==============================================================================
TEST_F (PresetRowActionsTest, ItemsAreEnabledBySelectionCountAndCopiedSlot)
{
    // Import, Export, Copy, Paste, Rename, Delete
    const struct { int selected; int copySlot; const char* enabled; } cases[] = {
        { 0, -1, "111011" },
        { 1, -1, "111011" },
        { 2, -1, "010001" },
        { 0, 5,  "111111" },
        { 1, 5,  "111111" },
        { 3, 5,  "010001" },
    };

    // With at most one row selected, every item but Paste is enabled, and Paste also needs a
    // copied slot (copySlot of 0 or more); two or more selected rows leave only Export and Delete,
    // so three rows with slot 5 copied still give "010001".
    for (const auto& c : cases)
    {
        presets().copySlot = c.copySlot;
        EXPECT_EQ (menuState (PresetRowActions::makeRowMenu (c.selected)), c.enabled) << c.selected << " " << c.copySlot;
    }

    const auto menu = PresetRowActions::makeRowMenu (1);
    juce::PopupMenu::MenuItemIterator it (menu);
    juce::StringArray texts;
    while (it.next())
        texts.add (it.getItem().text + (it.getItem().colour == juce::Colour (0xFFDE4545) ? "!" : ""));
    EXPECT_EQ (texts.joinIntoString (","), "Import,Export,Copy,Paste,Rename,Delete!");
}

TEST_F (PresetRowActionsTest, WithoutAVolumeEveryResultShowsTheConnectionAlert)
{
    const auto kept = volume->getRoot().getSiblingFile ("kept-away");
    // With the "SYS" folder moved aside the volume no longer counts as connected; it is moved back
    // at the end so the fixture's teardown finds it.
    ASSERT_TRUE (volume->getRoot().getChildFile ("SYS").moveFileTo (kept));

    // Row 4 is used throughout; result 0 is a dismissed menu, and even that shows the connection
    // alert.
    const struct { const char* what; std::function<void()> act; } cases[] = {
        { "dismissed menu", [this] { PresetRowActions::handleMenuResult (pointer(), 4, 0); } },
        { "Copy",           [this] { PresetRowActions::handleMenuResult (pointer(), 4, PresetRowActions::copyItem); } },
        { "Paste",          [this] { PresetRowActions::handleMenuResult (pointer(), 4, PresetRowActions::pasteItem); } },
        { "Delete",         [this] { PresetRowActions::handleMenuResult (pointer(), 4, PresetRowActions::deleteItem); } },
        { "Import Preset",  [this] { page->importButton->triggerClick(); } },
        { "Export Preset",  [this] { page->exportButton->triggerClick(); } },
    };

    for (const auto& c : cases)
    {
        // Resetting copySlot before each case means a Copy that recorded its slot despite the
        // missing volume would show as a changed value.
        presets().copySlot = -1;
        c.act();
        EXPECT_EQ (answerAlert(), "Operation failed / Connection error. Please restart the software.") << c.what;
        EXPECT_EQ (presets().copySlot, -1) << c.what;
        // Import and Export check the volume before asking for a file, so the chooser never gets a
        // request.
        EXPECT_TRUE (chooser.getRequests().empty()) << c.what << ": no chooser opens";
    }

    ASSERT_TRUE (kept.moveFileTo (volume->getRoot().getChildFile ("SYS")));
}

TEST_F (PresetRowActionsTest, CopyThenPasteOverwritesTheRowsSlotAndSaves)
{
    // Copy only records the row's slot in copySlot; the record is read when Paste runs.
    PresetRowActions::handleMenuResult (pointer(), 10, PresetRowActions::copyItem);
    EXPECT_EQ (presets().copySlot, 10);

    // A dismissed confirmation changes nothing.
    PresetRowActions::handleMenuResult (pointer(), 20, PresetRowActions::pasteItem);
    // answerAlert clicks the named button and returns the alert as "title / message"; cancelling
    // leaves slot 20 as it was.
    EXPECT_EQ (answerAlert ("Cancel"), "Copy Presets / Are you sure to overwrite the selected preset?");
    EXPECT_EQ (presets().copyRecord (20).getNameText(), "Preset 20");

    PresetRowActions::handleMenuResult (pointer(), 20, PresetRowActions::pasteItem);
    answerAlert ("OK");
    EXPECT_EQ (presets().copyRecord (20).getNameText(), "Preset 10");
    // This save went into bank B, the file the next save does not use.
    EXPECT_EQ (bankRecord (fileBytes ("PresetB.bin"), 20).getNameText(), "Preset 10");

    // Onto its own row: the same record, saved again (the other bank copy).
    PresetRowActions::handleMenuResult (pointer(), 10, PresetRowActions::pasteItem);
    answerAlert ("OK");
    // Two saves so far, B then A: selector word 0 reads 0 again, and bank A now holds slot 10's
    // record.
    EXPECT_EQ (selectorWord (fileBytes ("option.bin"), 0), 0u);
    EXPECT_EQ (bankRecord (fileBytes ("PresetA.bin"), 10).getNameText(), "Preset 10");
}

TEST_F (PresetRowActionsTest, AFailedPasteOrRenameLeavesRecordAndPedalUnchanged)
{
    presets().copySlot = 3;
    // Snapshot of the selector file, to prove the failed saves leave it byte for byte as it was.
    const auto before = fileBytes ("option.bin");

    // A write limit the bank save cannot fit in makes both paste and rename fail with the
    // connection alert; -1 lifts the limit again.
    DeviceFiles::setWriteLimitForTesting (1000);
    PresetRowActions::pastePreset (pointer(), 7);
    EXPECT_EQ (answerAlert(), "Operation failed / Connection error. Please restart the software.");
    PresetRowActions::renamePreset (pointer(), 7, "Renamed");
    EXPECT_EQ (answerAlert(), "Operation failed / Connection error. Please restart the software.");
    DeviceFiles::setWriteLimitForTesting (-1);

    // After the failures the record in memory, the selector file and bank A all still show slot
    // 7's old name.
    EXPECT_EQ (presets().copyRecord (7).getNameText(), "Preset 7");
    EXPECT_EQ (fileBytes ("option.bin"), before);
    EXPECT_EQ (bankRecord (fileBytes ("PresetA.bin"), 7).getNameText(), "Preset 7");
}

TEST_F (PresetRowActionsTest, RenameWritesTheNameFieldAndRefusesForbiddenCharacters)
{
    // A name with "/" is refused with an alert before anything is written, so slot 6 keeps its
    // name.
    PresetRowActions::renamePreset (pointer(), 6, "Bad/Name");
    EXPECT_TRUE (answerAlert().startsWith ("Rename / File name cannot contain"));
    EXPECT_EQ (presets().copyRecord (6).getNameText(), "Preset 6");

    const auto longName = juce::String::repeatedString ("L", 32);
    // A 32-character name is kept whole, both in memory and in the saved bank B.
    PresetRowActions::renamePreset (pointer(), 6, longName);
    EXPECT_EQ (presets().copyRecord (6).getNameText(), longName);
    EXPECT_EQ (bankRecord (fileBytes ("PresetB.bin"), 6).getNameText(), longName);

    // Through the dialog: an unedited 32-character name comes back unchanged.
    PresetRowActions::handleMenuResult (pointer(), 6, PresetRowActions::renameItem);
    IRRenameWindow* dialog = nullptr;
    // The rename dialog opens from the menu result asynchronously, so messages are pumped until it
    // becomes the modal component.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return (dialog = dynamic_cast<IRRenameWindow*> (juce::Component::getCurrentlyModalComponent())) != nullptr; }));
    dialog->panel.saveButton.triggerClick();
    // Saving closes the dialog; the unedited 32-character name must come back unshortened.
    EXPECT_TRUE (pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    EXPECT_EQ (presets().copyRecord (6).getNameText(), longName);
}

TEST_F (PresetRowActionsTest, ExportWritesThePresetFileOrSaysWhyNot)
{
    // An empty name exports as ".preset"; a name with "/" is refused; and a folder on the pedal is
    // refused before any file is written.
    const struct { const char* name; const char* file; const char* alert; bool intoThePedal; } cases[] = {
        { "Lead",  "Lead.preset", "Export Preset / Export success!", false },
        { "",      ".preset",     "Export Preset / Export success!", false },
        { "A/B",   nullptr,       "Export Preset / File name cannot contain any of these characters: \\ / : * ? \" < > |", false },
        { "Lead",  nullptr,       "Export Preset / Please choose a folder on the computer, not on the device.", true },
    };

    // Every file below the pedal's IR folder's parent, so the end of the test can show that no
    // export landed on the pedal.
    const auto pedalBefore = volume->getIRFolder().getParentDirectory().findChildFiles (juce::File::findFiles, true, "*");

    for (const auto& c : cases)
    {
        auto record = presets().copyRecord (30);
        // The name is written into slot 30's record and stored back before each export.
        PresetRecord::writeNameField (record.name, c.name);
        presets().storeRecord (30, record);

        // The chooser's answer is queued before the export asks for it.
        chooser.pick ({ c.intoThePedal ? volume->getIRFolder() : files.getFile() });
        PresetRowActions::handleMenuResult (pointer(), 30, PresetRowActions::exportItem);
        EXPECT_EQ (answerAlert(), c.alert) << c.name;

        if (c.file != nullptr) {
            EXPECT_TRUE (files.getFile().getChildFile (c.file).existsAsFile()) << c.name;
        }
    }

    // Only "Lead.preset" and ".preset" were written; the two refused cases added nothing.
    EXPECT_EQ (files.getFile().getNumberOfChildFiles (juce::File::findFiles), 2);
    EXPECT_EQ (volume->getIRFolder().getParentDirectory().findChildFiles (juce::File::findFiles, true, "*"), pedalBefore);

    // Nothing written: the failure is reported, not success.
    chooser.pick ({ files.getFile().getChildFile ("no such folder") });
    auto record = presets().copyRecord (30);
    PresetRecord::writeNameField (record.name, "Lead");
    presets().storeRecord (30, record);
    PresetRowActions::handleMenuResult (pointer(), 30, PresetRowActions::exportItem);
    EXPECT_EQ (answerAlert(), "Export Preset / File export failed, please try again.");
}

TEST_F (PresetRowActionsTest, ImportIntoARowReportsEachOutcome)
{
    std::vector<int> commands;
    // Counts onPresetImported calls: one for each of the three imports that reach an outcome,
    // failures included, and none for the cancelled chooser.
    tree().onPresetImported = [&] { commands.push_back (1); };

    const auto good = makePresetFile ("Imported");
    auto bad = files.getFile().getChildFile ("bad.preset");
    // A ".preset" file whose contents are not a preset, for the incompatible-file alert.
    bad.replaceWithText ("not a preset");

    chooser.pick ({ good });
    PresetRowActions::handleMenuResult (pointer(), 40, PresetRowActions::importItem);
    EXPECT_EQ (answerAlert(), "Import Preset / Import success!");
    EXPECT_EQ (presets().copyRecord (40).getNameText(), "Imported");

    chooser.pick ({ bad });
    PresetRowActions::handleMenuResult (pointer(), 41, PresetRowActions::importItem);
    EXPECT_EQ (answerAlert(), "Import Preset / bad.preset\nThe preset file is not compatible with your device.");

    // A 10-byte write limit makes the import into slot 42 fail, and slot 42 keeps its record.
    DeviceFiles::setWriteLimitForTesting (10);
    chooser.pick ({ good });
    PresetRowActions::handleMenuResult (pointer(), 42, PresetRowActions::importItem);
    EXPECT_EQ (answerAlert(), "Import Preset / Imported.preset\nFile import failed. Please check the stability of the USB connection and ensure sufficient device storage.");
    DeviceFiles::setWriteLimitForTesting (-1);
    EXPECT_EQ (presets().copyRecord (42).getNameText(), "Preset 42");

    // A cancelled chooser does nothing at all.
    chooser.cancel();
    PresetRowActions::handleMenuResult (pointer(), 43, PresetRowActions::importItem);
    pumpPendingMessages();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    // The cancelled chooser adds no call, so the count stays at the three imports above.
    EXPECT_EQ (commands.size(), 3u);
}

TEST_F (PresetRowActionsTest, StepsThatCompleteAfterThePedalWentWriteNothing)
{
    // The preset file is made while the records still hold the pedal's data.
    const auto late = makePresetFile ("Late");
    const auto pedal = volume->getIRFolder().getParentDirectory();

    // Each step is started with the pedal there and completed after it went: its records are
    // zeroed, while its mount folder stays behind.
    const struct { const char* what; std::function<void()> start, complete; } cases[] = {
        { "row import", [&] { PresetRowActions::handleMenuResult (pointer(), 40, PresetRowActions::importItem); },
                        [&] { chooser.answerPending ({ late }); } },
        { "row export", [&] { PresetRowActions::handleMenuResult (pointer(), 30, PresetRowActions::exportItem); },
                        [&] { chooser.answerPending ({ files.getFile() }); } },
        { "paste",      [&] { presets().copySlot = 3; PresetRowActions::handleMenuResult (pointer(), 20, PresetRowActions::pasteItem); },
                        [&] { answerAlert ("OK"); } },
        { "rename",     [] {},
                        [&] { PresetRowActions::renamePreset (pointer(), 6, "Late"); } },
        { "file drop",  [] {},
                        [&] { rowAt (7).filesDropped ({ late.getFullPathName() }, 0); } },
        { "row drop",   [&] { rowAt (2).setSelected (true, true); },
                        [&] { PresetRowActions::dropRows (tree(), 9, false); } },
    };

    for (const auto& c : cases)
    {
        // Records are reloaded before each case because the previous case's clearRecords zeroed
        // them.
        ASSERT_TRUE (presets().loadPresetFiles());
        const auto pedalBefore = snapshotFolder (pedal);
        const auto exportsBefore = files.getFile().getNumberOfChildFiles (juce::File::findFiles);

        c.start();
        // Zeroing the records between start and completion stands in for the pedal going away,
        // while its mount folder stays on disk.
        presets().clearRecords();
        c.complete();

        // Each late step must show the connection alert, leave the pedal folder unchanged and add
        // no file, hidden or not, to the export folder.
        EXPECT_EQ (answerAlert(), "Operation failed / Connection error. Please restart the software.") << c.what;
        EXPECT_EQ (describeDifference (pedalBefore, snapshotFolder (pedal)), "") << c.what;
        EXPECT_EQ (files.getFile().getNumberOfChildFiles (juce::File::findFiles), exportsBefore) << c.what << ": no hidden file either";
    }
}

TEST_F (PresetRowActionsTest, AnImportChooserOutlivesTheRowsOfASearch)
{
    const auto good = makePresetFile ("Survivor");
    // Opens an import chooser for slot 150 and leaves it unanswered.
    PresetRowActions::handleMenuResult (pointer(), 150, PresetRowActions::importItem);
    ASSERT_TRUE (chooser.hasPending());

    // The search deletes every row item while the chooser is open.
    search ("Preset 9");
    chooser.answerPending ({ good });
    EXPECT_EQ (answerAlert(), "Import Preset / Import success!");
    EXPECT_EQ (presets().copyRecord (150).getNameText(), "Survivor");

    // And when the page itself has gone, the file still lands and nothing touches the tree.
    PresetRowActions::handleMenuResult (pointer(), 151, PresetRowActions::importItem);
    // With the page destroyed, the answered chooser still writes the file into slot 151.
    page.reset();
    chooser.answerPending ({ good });
    EXPECT_EQ (answerAlert(), "Import Preset / Import success!");
    EXPECT_EQ (presets().copyRecord (151).getNameText(), "Survivor");
}

//==============================================================================
TEST_F (PresetRowActionsTest, ClearingWritesTheInitialPresetSavingAfterEachRow)
{
    // Passing false adds each row to the selection instead of replacing it, so rows 2, 5 and 9 end
    // up selected.
    for (auto p : { 2, 5, 9 })
        rowItem (p)->setSelected (true, false);

    // Delete on row 2 clears every selected row, not only row 2.
    PresetRowActions::handleMenuResult (pointer(), 2, PresetRowActions::deleteItem);
    EXPECT_EQ (answerAlert ("OK"), "Clear Presets / Are you sure to clear the selected preset?");
    // The confirmation comes first, then the result alert.
    EXPECT_EQ (answerAlert(), "Delete Preset / Delete success");

    const auto init = DeletePresetWindow::makeInitPresetRecord();

    for (auto slot : { 2, 5, 9 })
    {
        EXPECT_TRUE (sameRecord (presets().copyRecord (slot), init)) << slot;
        // Row texts: index 1 is the name, index 2 the IR line; the initial preset names no IR that
        // exists.
        EXPECT_EQ (MVValueTreeItem::getRowTexts (slot, false)[1], "Init");
        EXPECT_EQ (MVValueTreeItem::getRowTexts (slot, false)[2], "IR : IR missing");
    }

    // Three saves: B (rows 2), A (rows 2, 5), B (all three); word 0 ends on B.
    EXPECT_EQ (selectorWord (fileBytes ("option.bin"), 0), 1u);
    const auto bankA = fileBytes ("PresetA.bin"), bankB = fileBytes ("PresetB.bin");
    // Bank A was last saved after rows 2 and 5 were cleared, so row 9 still holds its old record
    // there, while bank B took the final save with all three.
    EXPECT_TRUE (sameRecord (bankRecord (bankA, 5), init));
    EXPECT_EQ (bankRecord (bankA, 9).getNameText(), "Preset 9");
    EXPECT_TRUE (sameRecord (bankRecord (bankB, 9), init));

    // Clearing leaves nothing selected and resets the current preset row to -1.
    EXPECT_EQ (tree().getNumSelectedItems(), 0);
    EXPECT_EQ (ConstVar::getInstance()->currentPresetRow, -1);
}

TEST_F (PresetRowActionsTest, TheInitialPresetIsTheFixedRecord)
{
    const auto init = DeletePresetWindow::makeInitPresetRecord();
    const auto* bytes = reinterpret_cast<const uint8_t*> (&init);
    // The record begins with ten 32-bit little-endian parameter words, bytes 0 to 39.
    const int32_t parameters[] = { 0, 0, 100, 0, 40, 50, 0, 50, 0, 0 };

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ ((int32_t) juce::ByteOrder::littleEndianInt (bytes + 4 * i), parameters[i]);

    // The name "Init" sits at byte 40 and the IR text "IR missing" at byte 72.
    EXPECT_EQ (juce::String ((const char*) bytes + 40, 4), "Init");
    EXPECT_EQ (juce::String ((const char*) bytes + 72, 10), "IR missing");

    // Bytes 44 to 71 and 82 to 191, outside the parameters and the two texts, must be zero.
    for (int i = 0; i < 192; ++i)
        if (! ((i >= 40 && i < 44) || (i >= 72 && i < 82) || i < 40)) {
            EXPECT_EQ (bytes[i], 0) << i;
        }
}

TEST_F (PresetRowActionsTest, UnderASearchClearedRowsVanish)
{
    // The search keeps rows whose names match "Preset 1", such as rows 12, 13 and 150.
    search ("Preset 1");
    rowItem (12)->setSelected (true, false);
    rowItem (150)->setSelected (true, false);

    PresetRowActions::clearSelectedRows (pointer());
    answerAlert ("OK");
    answerAlert();

    // Cleared rows are renamed "Init", no longer match the search and lose their items; row 13,
    // not cleared, stays.
    EXPECT_EQ (rowItem (12), nullptr);
    EXPECT_EQ (rowItem (150), nullptr);
    EXPECT_NE (rowItem (13), nullptr);
}

TEST_F (PresetRowActionsTest, AFailedSaveStopsTheClearingAndSaysSo)
{
    for (auto p : { 2, 5, 9 })
        rowItem (p)->setSelected (true, false);

    // The first save (bank and selector word) fits; the second is cut.
    DeviceFiles::setWriteLimitForTesting (PresetModel::bankFileBytes + 4 + 100);
    PresetRowActions::clearSelectedRows (pointer());
    answerAlert ("OK");
    EXPECT_EQ (answerAlert(), "Delete Preset / Failed to delete, please try again.");
    DeviceFiles::setWriteLimitForTesting (-1);

    // The clearing stops at the failed row: row 2 is cleared, row 5 keeps its record even in
    // memory, and row 9 is never reached.
    EXPECT_EQ (presets().copyRecord (2).getNameText(), "Init");
    EXPECT_EQ (presets().copyRecord (5).getNameText(), "Preset 5");
    EXPECT_EQ (presets().copyRecord (9).getNameText(), "Preset 9");
    // Only the one save went through, into bank B, so selector word 0 reads 1.
    EXPECT_EQ (selectorWord (fileBytes ("option.bin"), 0), 1u);
    EXPECT_EQ (bankRecord (fileBytes ("PresetB.bin"), 2).getNameText(), "Init");
    EXPECT_EQ (bankRecord (fileBytes ("PresetB.bin"), 5).getNameText(), "Preset 5");
}

TEST_F (PresetRowActionsTest, TheMenuButtonOnAnUnselectedRowClearsThatRowOnly)
{
    // Row 3 was the current row, then deselected with a Ctrl-click; row 8 stays selected.
    rowItem (8)->setSelected (true, false);
    // Row 3 is the current row but not selected, while row 8 is selected.
    ConstVar::getInstance()->currentPresetRow = 3;
    // Scrolling row 3 into view and pumping messages makes the tree create its item component, so
    // its cell can be found.
    tree().scrollToKeepItemVisible (rowItem (3));
    pumpPendingMessages();

    MVPreviewCell* cell = nullptr;
    // The row's preview cell is found among the children of the item's component.
    if (auto* holder = tree().getItemComponent (rowItem (3)))
        for (auto* child : holder->getChildren())
            if (auto* c = dynamic_cast<MVPreviewCell*> (child))
                cell = c;
    ASSERT_NE (cell, nullptr);
    // Clicking the menu button on the unselected current row selects row 3 alone, dropping row 8;
    // the menu it opens is then dismissed.
    cell->menuButton.triggerClick();
    pumpPendingMessages();
    juce::PopupMenu::dismissAllActiveMenus();
    pumpPendingMessages();

    EXPECT_EQ (tree().getNumSelectedItems(), 1);
    EXPECT_TRUE (rowItem (3)->isSelected());

    // Clearing now touches only row 3, so row 8 keeps its name.
    PresetRowActions::clearSelectedRows (pointer());
    answerAlert ("OK");
    answerAlert();
    EXPECT_EQ (presets().copyRecord (3).getNameText(), "Init");
    EXPECT_EQ (presets().copyRecord (8).getNameText(), "Preset 8");
}

//==============================================================================
TEST_F (PresetRowActionsTest, DroppedFilesGoIntoTheRowsSlotUntilOneFails)
{
    std::vector<int> imported;
    tree().onPresetImported = [&] { imported.push_back (1); };

    const auto first = makePresetFile ("First");
    const auto third = makePresetFile ("Third");
    auto refused = files.getFile().getChildFile ("refused.txt");
    refused.replaceWithText ("text");

    // One preset file dropped on row 6 goes into slot 6.
    rowItem (6)->filesDropped ({ first.getFullPathName() }, 0);
    EXPECT_EQ (answerAlert(), "Import Preset / Import success!");
    EXPECT_EQ (presets().copyRecord (6).getNameText(), "First");

    // The first file is imported into slot 7 and the refused text file stops the batch, so the
    // third file never replaces it.
    rowItem (7)->filesDropped ({ first.getFullPathName(), refused.getFullPathName(), third.getFullPathName() }, 0);
    EXPECT_EQ (answerAlert(), "Import Preset / refused.txt\nThe preset file is not compatible with your device.");
    EXPECT_EQ (presets().copyRecord (7).getNameText(), "First");
    // One call per drop: two drops give two calls, though the second imported a file and then
    // stopped.
    EXPECT_EQ (imported.size(), 2u);
}

TEST_F (PresetRowActionsTest, FilesDroppedBetweenRowsAreRefused)
{
    const auto file = makePresetFile ("Between");
    const auto before = fileBytes ("option.bin");

    auto* root = tree().getRootItem();
    // The root item takes no file drags; row items do.
    EXPECT_FALSE (root->isInterestedInFileDrag ({ file.getFullPathName() }));
    EXPECT_TRUE (rowItem (0)->isInterestedInFileDrag ({ file.getFullPathName() }));

    // Through the tree: the lower quarter of row 0 is between rows 0 and 1.
    const auto area = rowItem (0)->getItemPosition (true);
    // A drop 3 pixels above row 0's bottom lands between rows, so nothing is imported and no alert
    // opens.
    tree().filesDropped ({ file.getFullPathName() }, 20, area.getBottom() - 3);
    pumpPendingMessages();

    // No modal alert, slot 0 unchanged and the selector file untouched: the drop was refused.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_EQ (presets().copyRecord (0).getNameText(), "Preset 0");
    EXPECT_EQ (fileBytes ("option.bin"), before);

    // The middle of the row imports.
    tree().filesDropped ({ file.getFullPathName() }, 20, area.getCentreY());
    EXPECT_EQ (answerAlert(), "Import Preset / Import success!");
    EXPECT_EQ (presets().copyRecord (0).getNameText(), "Between");
}

TEST_F (PresetRowActionsTest, FilesDroppedWithoutAVolumeWriteNothing)
{
    const auto file = makePresetFile ("Nowhere");
    const auto kept = volume->getRoot().getSiblingFile ("kept-away");
    // Moving "SYS" aside makes the volume look absent; it is moved back at the end for the
    // fixture's teardown.
    ASSERT_TRUE (volume->getRoot().getChildFile ("SYS").moveFileTo (kept));

    rowItem (0)->filesDropped ({ file.getFullPathName() }, 0);
    EXPECT_EQ (answerAlert(), "Operation failed / Connection error. Please restart the software.");
    EXPECT_EQ (presets().copyRecord (0).getNameText(), "Preset 0");
    // The refused drop must not recreate "SYS" or copy any IR into the IR folder.
    EXPECT_FALSE (volume->getRoot().getChildFile ("SYS").exists());
    EXPECT_EQ (volume->getIRFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    ASSERT_TRUE (kept.moveFileTo (volume->getRoot().getChildFile ("SYS")));
}
