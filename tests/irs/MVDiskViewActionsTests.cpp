// The IR file actions from the IR page, in a real window: the row menu, its dialogs, prompts and
// progress windows, answered through their buttons. Run under Xvfb; skipped without a display.

#include "IRActionsFixture.h"
#include "IRPageFixture.h"

#include "platform/VolumesRoot.h"
#include "stores/DeviceFiles.h"
#include "support/AlertText.h"
#include "support/BytesOf.h"
#include "support/FolderSnapshot.h"
#include "support/GallerySheet.h"
#include "support/ScriptedFileChooser.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/IRRenameWindow.h"

namespace
{
    // Returns an empty title for a null alert, so that the polling predicate and the failure
    // message in waitForAlert can both pass whatever findAlert gave, including nothing.
    juce::String titleOf (juce::AlertWindow* alert)   { return alert == nullptr ? juce::String() : userInput::getAlertTitle (*alert); }

    // A flat copy of what the tests check for each menu item, so that the menu can be dismissed
    // before its items are compared. The colour is kept as a plain ARGB number.
    struct MenuItem { int id; juce::String text; juce::uint32 colour; bool enabled; bool hasIcon; };

    // Walks the menu's items in order with MenuItemIterator. An item counts as having an icon when
    // it carries an image.
    std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<MenuItem> items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            items.push_back ({ item.itemID, item.text, item.colour.getARGB(), item.isEnabled, item.image != nullptr });
        }

        return items;
    }
}

// Builds a page over a volume holding five IRs and writes a bank whose first five records each use
// one of them. It then attaches and loads the presets. The tests rely on three orders matching:
// rows sort as Hall, Plate, Room, Spring, Tank; preset slot i uses irs[i]; and irs[i] is the i-th
// row.
class MVDiskViewActionsTest : public IRPageTest
{
protected:
    void SetUp() override
    {
        IRPageTest::SetUp();
        makePage();

        for (auto name : { "Hall", "Plate", "Room", "Spring", "Tank" })
            irs.add (volume->addIR (name, 1, 0.2, irs.size() + 1));

        // Value-initialised, so every record after the fifth stays empty when the whole bank is
        // written.
        PresetRecord records[200] = {};
        for (int i = 0; i < irs.size(); ++i)
            records[i] = PedalVolume::makeRecord ("Uses " + irs[i].getFileNameWithoutExtension(), irs[i]);
        volume->writeBank (records, false);

        attachAndLoad();
        // Loaded after the attach, so that presets() holds the bank written above, which presetIR
        // reads.
        presets().loadPresetFiles();
    }

    // Right-clicks a row and chooses a menu item, once the page is no longer covered: the last
    // right click may have started a preview decode, whose veil takes the next click.
    void choose (int row, const juce::String& item)
    {
        ASSERT_TRUE (waitUntilUncovered());
        userInput::rightClick (page->listBox, onRow (row, { 300, 25 }));
        // The chosen item's text is streamed into the failure message when the item cannot be
        // found.
        ASSERT_TRUE (userInput::chooseMenuItem (item)) << item;
    }

    // Waits for an alert with this title; when none came, says what showed instead.
    static juce::AlertWindow* waitForAlert (const juce::String& title)
    {
        // Kept outside the predicate so that, after a timeout, the last alert seen can be reported
        // by title and message.
        juce::AlertWindow* found = nullptr;

        if (pumpMessagesUntil ([&]
            {
                found = userInput::findAlert();
                return found != nullptr && titleOf (found) == title;
            }))
            return found;

        // The row menu is detected through its Delete item.
        std::cerr << "No alert \"" << title << "\" came; "
                  << (found != nullptr ? "the alert \"" + titleOf (found) + " / " + messageOf (found) + "\" showed" : juce::String ("no alert showed"))
                  << (userInput::findMenuItem ("Delete") != nullptr ? ", and the row menu was open" : "") << std::endl;
        // Callers either assert on the null or hand it to press, whose ASSERT_NE stops there.
        return nullptr;
    }

    static void press (juce::AlertWindow* alert, const juce::String& button)
    {
        // A failed ASSERT here returns only from press, not from the calling test.
        ASSERT_NE (alert, nullptr);
        ASSERT_TRUE (userInput::pressAlertButton (*alert, button));
        // Lets the button's action run before the caller looks at the result.
        pumpPendingMessages();
    }

    juce::StringArray volumeNames() const
    {
        juce::StringArray names;
        for (const auto& file : volume->getIRFolder().findChildFiles (juce::File::findFiles, false, "*"))
            names.add (file.getFileNameWithoutExtension());
        // The sort ignores case, so the order the tests compare does not depend on how the folder
        // lists its files.
        names.sort (true);
        return names;
    }

    // Reads the IR name text of a preset record. After an IR goes, the tests expect "IR missing"
    // there.
    juce::String presetIR (int slot) const   { return presets().records[slot].getIRNameText(); }

    // The parent of the IR folder, so a snapshot of it also covers files outside IRFiles, such as
    // the bank.
    juce::File volumeRoot() const            { return volume->getIRFolder().getParentDirectory(); }

    // The rename dialog the row menu opens.
    static IRRenameWindow* waitForRenameDialog()
    {
        IRRenameWindow* dialog = nullptr;
        // The cast stays null until the modal component is the rename window.
        const auto came = pumpMessagesUntil ([&] { dialog = dynamic_cast<IRRenameWindow*> (juce::Component::getCurrentlyModalComponent()); return dialog != nullptr; });
        return came ? dialog : nullptr;
    }

    // The list box shows the list: as many rows, each cell naming its entry.
    void expectListBoxShowsTheList() const
    {
        // A copy of the model's list, compared against the rows and against each cell that exists.
        // Cells that cell() does not return are skipped.
        const auto list = DiskModel::getInstance()->getIRListCopy();
        ASSERT_EQ (page->getNumRows(), list.size());

        for (int i = 0; i < list.size(); ++i)
        {
            if (auto* c = cell (i))
            {
                EXPECT_EQ (c->playCell.name, list.getReference (i).name) << i;
            }
        }

        // After a delete, no selected index may point past the shortened list.
        for (int i = 0; i < page->listBox.getNumSelectedRows(); ++i)
            EXPECT_LT (page->listBox.getSelectedRow (i), list.size());
    }

    // In the order added, which is also the bank's slot order and the alphabetical row order.
    juce::Array<juce::File> irs;
    // A folder outside the volume, for files the scripted chooser picks.
    TemporaryFolder user;
};

TEST_F (MVDiskViewActionsTest, TheMenuEnablesItsItemsByRowsAndName)
{
    SKIP_WITHOUT_WINDOW();

    struct Case { const char* name; bool several; juce::String cellName; std::vector<bool> enabled; };
    // enabled lists Import, Export, Rename and Delete in that order. Several rows turn Import and
    // Rename off. An empty name leaves only Import on.
    const Case cases[] = {
        { "one row",    false, "Hall", { true,  true,  true,  true } },
        { "several",    true,  "Hall", { false, true,  false, true } },
        { "empty name", false, "",     { true,  false, false, false } },
    };

    for (const auto& c : cases)
    {
        auto& playCell = cell (0)->playCell;
        playCell.name = c.cellName;
        // getPopupMenu opens the menu as well as returning it, so it is dismissed and the loop
        // pumped before the next case opens it again on the same cell.
        const auto items = itemsOf (playCell.getPopupMenu (c.several));
        juce::PopupMenu::dismissAllActiveMenus();
        pumpPendingMessages();

        // Exactly four items, with ids 1 to 4 in menu order.
        ASSERT_EQ (items.size(), 4u) << c.name;
        const char* texts[] = { "Import", "Export", "Rename", "Delete" };

        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ (items[i].id, (int) i + 1) << c.name;
            EXPECT_EQ (items[i].text, texts[i]) << c.name;
            // Delete, the fourth item, has a colour of its own; the other three share one.
            EXPECT_EQ (items[i].colour, i == 3 ? 0xFFDE4545u : 0xFFF2F2F2u) << c.name;
            EXPECT_EQ (items[i].enabled, c.enabled[i]) << c.name << " " << texts[i];
            EXPECT_TRUE (items[i].hasIcon) << c.name;
        }
    }

    // Dismissed without the pedal: the connection alert all the same. The menu opens, the pedal
    // goes and the menu is dismissed with no turn of the message loop between them: JUCE closes
    // an open menu by itself on some window-system events, and a menu that had closed before the
    // pedal went would have answered with the pedal still there.
    cell (0)->playCell.name = "Hall";
    TemporaryFolder noVolumes;
    // With the roots pointing at an empty folder, no pedal can be found again once the device
    // volume is cleared below.
    platform::setVolumesRootsForTesting ({ noVolumes.getFile().getFullPathName() });
    cell (0)->playCell.getPopupMenu (false);
    ASSERT_NE (userInput::findMenuItem ("Delete"), nullptr);
    setDeviceVolume ({}, {}, DeviceVolumeSource::none);
    juce::PopupMenu::dismissAllActiveMenus();
    auto* alert = waitForAlert ("Operation failed");
    EXPECT_EQ (messageOf (alert), "Connection error. Please restart the software.");
    press (alert, "OK");
    // Cleared again so that the tests that follow find volumes as usual.
    platform::setVolumesRootsForTesting ({});
}

TEST_F (MVDiskViewActionsTest, DeleteAsksThenDeletesAndMarksThePresets)
{
    SKIP_WITHOUT_WINDOW();
    // Row 2, Room, is previewed first, so the delete removes the row whose preview is showing.
    clickRow (2);
    ASSERT_TRUE (waitForPreview (2));

    choose (2, "Delete");
    auto* confirm = waitForAlert ("Delete IR");
    EXPECT_EQ (messageOf (confirm), "Are you sure to delete the selected IR?");
    press (confirm, "Cancel");
    // Cancel deletes nothing: the volume still holds five files.
    EXPECT_EQ (volumeNames().size(), 5);

    choose (2, "Delete");
    // The confirmation and the result share the title "Delete IR". The message check below tells
    // them apart.
    press (waitForAlert ("Delete IR"), "OK");
    auto* result = waitForAlert ("Delete IR");
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (messageOf (result), "Delete success");
    press (result, "OK");

    EXPECT_EQ (volumeNames(), juce::StringArray ({ "Hall", "Plate", "Spring", "Tank" }));
    EXPECT_EQ (listedNames(), "Hall|Plate|Spring|Tank");
    EXPECT_EQ (page->getNumRows(), 4);
    // Slot 2 used Room and loses it. Slot 3 keeps Spring, although Spring's row moved from 3 to 2.
    EXPECT_EQ (presetIR (2), "IR missing");
    EXPECT_EQ (presetIR (3), "Spring");

    // The row now at 2 is previewed.
    EXPECT_TRUE (waitForPreview (2));
    // No dialog or prompt is left open.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (MVDiskViewActionsTest, RenameFromTheMenuMovesTheFileAndRefusesAClash)
{
    SKIP_WITHOUT_WINDOW();

    const auto rename = [this] (int row, const juce::String& newName)
    {
        choose (row, "Rename");
        auto* dialog = waitForRenameDialog();
        ASSERT_NE (dialog, nullptr);
        // The text is set without notification and the save is then clicked, as a user would after
        // typing.
        dialog->panel.nameLabel.setText (newName, juce::dontSendNotification);
        dialog->panel.saveButton.triggerClick();
        pumpPendingMessages();
    };

    rename (2, "Cave");
    EXPECT_EQ (volumeNames(), juce::StringArray ({ "Cave", "Hall", "Plate", "Spring", "Tank" }));
    // Room renamed to Cave keeps its row at 2: the list is not re-sorted, while the folder listing
    // is.
    EXPECT_EQ (listedNames(), "Hall|Plate|Cave|Spring|Tank");
    EXPECT_EQ (presetIR (2), "Cave");
    EXPECT_EQ (cell (2)->playCell.name, "Cave");

    // "hall" is refused against "Hall", so the clash check ignores case.
    rename (2, "hall");
    auto* clash = waitForAlert ("Rename");
    EXPECT_EQ (messageOf (clash), "The name already exists, please try again");
    press (clash, "OK");
    EXPECT_EQ (volumeNames(), juce::StringArray ({ "Cave", "Hall", "Plate", "Spring", "Tank" }));
    // The refused rename leaves the files and the presets as they were.
    EXPECT_EQ (presetIR (0), "Hall");
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (MVDiskViewActionsTest, RenameWithTheVolumeWithdrawnMeanwhileChangesNothing)
{
    SKIP_WITHOUT_WINDOW();
    // A snapshot of the whole volume, compared after the failed save.
    const auto before = snapshotFolder (volumeRoot());

    choose (2, "Rename");
    auto* dialog = waitForRenameDialog();
    ASSERT_NE (dialog, nullptr);

    // The pedal goes while the dialog is open; its folder stays where it was.
    TemporaryFolder noVolumes;
    platform::setVolumesRootsForTesting ({ noVolumes.getFile().getFullPathName() });
    detach();
    // The dialog must survive the detach, so that the save below is clicked on a live window.
    juce::Component::SafePointer<IRRenameWindow> stillOpen (dialog);
    ASSERT_NE (stillOpen, nullptr);
    dialog->panel.nameLabel.setText ("Cave", juce::dontSendNotification);
    dialog->panel.saveButton.triggerClick();

    auto* alert = waitForAlert ("Operation failed");
    EXPECT_EQ (messageOf (alert), "Connection error. Please restart the software.");
    press (alert, "OK");
    platform::setVolumesRootsForTesting ({});

    // An empty difference means no file on the volume was added, removed or changed.
    EXPECT_EQ (describeDifference (before, snapshotFolder (volumeRoot())), "");
}

TEST_F (MVDiskViewActionsTest, FailedBankAndFavouritesWritesSaySoAndShowWhatThePedalHolds)
{
    SKIP_WITHOUT_WINDOW();
    const auto storage = juce::String ("The presets could not be saved on the device. Please check the stability "
                                       "of the USB connection and ensure sufficient device storage.");
    clickRow (1);
    ASSERT_TRUE (waitForPreview (1));
    // The favourite button of row 1, Plate, which the first case clicks.
    auto& heart = cellAt (1).playCell.favouriteButton;

    // Each write to the pedal fails after the action changed what it changes first.
    const struct { const char* what; std::function<void()> act; const char* title; juce::String message; } cases[] = {
        { "heart",  [&] { clickRow (1, centreOf (heart)); },
          "Operation failed", "Connection error. Please restart the software." },
        { "rename", [&] { page->renameIR (irs[2].getFullPathName(), "Cave"); },
          "Rename", storage },
        { "delete", [&] { page->deleteIRs ({ irs[4].getFullPathName() }); },
          "Delete IR", storage },
    };

    for (const auto& c : cases)
    {
        // A write limit is set before each action. It is set back to -1 as soon as the alert is
        // found, before any assertion can end the loop.
        DeviceFiles::setWriteLimitForTesting (10);
        c.act();
        auto* alert = waitForAlert (c.title);
        DeviceFiles::setWriteLimitForTesting (-1);
        ASSERT_NE (alert, nullptr) << c.what;
        EXPECT_EQ (messageOf (alert), c.message) << c.what;
        press (alert, "OK");
    }

    // The heart shows what the pedal holds, and so does the favourites sort.
    EXPECT_FALSE (heart.state);
    EXPECT_EQ (disk().favouriteCount, 0);
    EXPECT_TRUE (disk().favourites.isEmpty());
    // Room's rename to Cave and Tank's delete stay on disk although their alerts reported the save
    // as failed.
    EXPECT_EQ (volumeNames(), juce::StringArray ({ "Cave", "Hall", "Plate", "Spring" }));
}

TEST_F (MVDiskViewActionsTest, DeletingThreeRowsShowsProgressAndSavesTheBankOnce)
{
    SKIP_WITHOUT_WINDOW();
    // The first four bytes of option.bin read as a little-endian int. A change between two reads
    // shows that the bank was saved.
    const auto selectorWord = [this] { return juce::ByteOrder::littleEndianInt (fileBytes ("option.bin").getData()); };
    const auto bankBefore = selectorWord();

    clickRow (0);
    ASSERT_TRUE (waitForPreview (0));
    // Command-clicks add rows 2 and 4, so Hall, Room and Tank are selected.
    clickRow (2, { 300, 25 }, juce::ModifierKeys::commandModifier);
    clickRow (4, { 300, 25 }, juce::ModifierKeys::commandModifier);
    ASSERT_EQ (page->listBox.getNumSelectedRows(), 3);

    choose (2, "Delete");

    {
        // The worker waits for the presets before their one save: its window shows how far it got.
        const juce::ScopedLock holdThePresets (presets().recordLock);
        press (waitForAlert ("Delete IR"), "OK");
        const auto shown = pumpMessagesUntil ([]
        {
            auto* window = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
            // The progress is compared within 1e-6, since 2.0 / 3.0 is not exact in floating
            // point.
            return window != nullptr && window->isShowing() && std::abs (getAlertProgressShown (*window) - 2.0 / 3.0) < 1.0e-6;
        });
        EXPECT_TRUE (shown) << "the progress window at 2 of 3";
        // All three files are already gone while the save is held.
        EXPECT_EQ (volumeNames(), juce::StringArray ({ "Plate", "Spring" }));
        EXPECT_EQ (selectorWord(), bankBefore);   // not saved yet
    }

    auto* result = waitForAlert ("Delete IR");
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (messageOf (result), "Delete success");
    press (result, "OK");

    EXPECT_NE (selectorWord(), bankBefore);   // saved, after the last file (a save per file would have waited above)
    EXPECT_EQ (listedNames(), "Plate|Spring");
    expectListBoxShowsTheList();

    // Slots 0, 2 and 4 used Hall, Room and Tank, the three deleted IRs.
    for (int slot : { 0, 2, 4 })
        EXPECT_EQ (presetIR (slot), "IR missing") << slot;

    EXPECT_EQ (presetIR (1), "Plate");
    EXPECT_EQ (presetIR (3), "Spring");
}

TEST_F (MVDiskViewActionsTest, ARowImportReplacesTheRowsIRAndItsPreview)
{
    SKIP_WITHOUT_WINDOW();
    ScriptedFileChooser chooser;
    // The replaced IR's bytes, to show below that the new file differs.
    const auto oldBytes = bytesOf (irs[0]);

    clickRow (0);
    ASSERT_TRUE (waitForPreview (0));
    const auto oldPreview = page->waveformView.filePath;

    // The chooser is scripted before the menu item is chosen, so the import takes this WAV without
    // a real dialog.
    chooser.pick ({ writeDecayWav (user.getFile().getChildFile ("Hall.wav"), 7) });
    choose (0, "Import");

    auto* result = waitForAlert ("Import IR");
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (messageOf (result), "Import success!");
    press (result, "OK");

    // A WAV file is numbered while the row's IR is still there; that IR goes once the new one is in.
    const auto newIR = volume->getIRFolder().getChildFile ("Hall (1).hrir");
    EXPECT_EQ (volumeNames(), juce::StringArray ({ "Hall (1)", "Plate", "Room", "Spring", "Tank" }));
    EXPECT_NE (bytesOf (newIR), oldBytes);
    EXPECT_EQ (listedNames(), "Hall (1)|Plate|Room|Spring|Tank");
    expectListBoxShowsTheList();

    IRInfo entry;
    // The model's row 0 now points at the new file and carries the id read from that file.
    ASSERT_TRUE (DiskModel::getInstance()->getIR (0, entry));
    EXPECT_EQ (entry.path, newIR.getFullPathName());
    EXPECT_EQ (entry.id, PedalVolume::readId (newIR));

    // The converted IR has an id of its own: the presets of the replaced IR lose it. The preview
    // is the new IR's.
    EXPECT_EQ (presetIR (0), "IR missing");
    EXPECT_EQ (presetIR (1), "Plate");
    // Decodes are left to finish, so the preview checked below is the one the import settled on.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return page->getPendingDecodes() == 0; }));
    EXPECT_EQ (ConstVar::getInstance()->selectedIRRow, 0);
    EXPECT_NE (page->waveformView.filePath, oldPreview);
    EXPECT_EQ (page->waveformView.filePath, DiskModel::getPreviewFile (entry).getFullPathName());
}

TEST_F (MVDiskViewActionsTest, AWriteFailureDuringARowImportLeavesEverythingAsItWas)
{
    SKIP_WITHOUT_WINDOW();

    struct Case { const char* name; int row; const char* chosen; };
    const Case cases[] = {
        { "Hall.wav into Hall's row", 0, "Hall.wav" },
        { "Cave.wav into Room's row", 2, "Cave.wav" },
        { "another Hall.hrir into Hall's row", 0, "Hall.hrir" },
    };

    for (const auto& c : cases)
    {
        ScriptedFileChooser chooser;
        clickRow (c.row);
        ASSERT_TRUE (waitForPreview (c.row)) << c.name;
        const auto before = snapshotFolder (volumeRoot());
        const auto preview = page->waveformView.filePath;
        const auto previewLength = page->transportSource.getLengthInSeconds();
        IRInfo entryBefore;
        ASSERT_TRUE (DiskModel::getInstance()->getIR (c.row, entryBefore));

        const auto chosen = user.getFile().getChildFile (c.chosen);

        // A .hrir choice is written as a pedal IR image, a WAV choice as a decay wave. This covers
        // both import paths.
        if (chosen.hasFileExtension ("hrir"))
        {
            const auto image = PedalVolume::makeIRImage (1, 0.2, 99);
            chosen.replaceWithData (image.getData(), image.getSize());
        }
        else
        {
            writeDecayWav (chosen, 9);
        }

        chooser.pick ({ chosen });
        // The write limit makes the import fail part way through.
        DeviceFiles::setWriteLimitForTesting (100);
        choose (c.row, "Import");

        auto* result = waitForAlert ("Import IR");
        ASSERT_NE (result, nullptr) << c.name;
        // The message starts with the chosen file's name and a newline.
        EXPECT_TRUE (messageOf (result).startsWith (juce::String (c.chosen) + "\n")) << c.name << ": " << messageOf (result);
        press (result, "OK");
        DeviceFiles::setWriteLimitForTesting (-1);

        // The volume, the row, its id, its preset and its preview all match what was recorded
        // before the import.
        EXPECT_EQ (describeDifference (before, snapshotFolder (volumeRoot())), "") << c.name;
        EXPECT_EQ (listedNames(), "Hall|Plate|Room|Spring|Tank") << c.name;
        IRInfo entry;
        ASSERT_TRUE (DiskModel::getInstance()->getIR (c.row, entry)) << c.name;
        EXPECT_EQ (entry.path, entryBefore.path) << c.name;
        EXPECT_EQ (entry.id, entryBefore.id) << c.name;
        EXPECT_EQ (presetIR (c.row), entryBefore.name) << c.name;
        EXPECT_EQ (presets().records[c.row].getIRId(), entryBefore.id) << c.name;

        ASSERT_TRUE (pumpMessagesUntil ([this] { return page->getPendingDecodes() == 0; })) << c.name;
        EXPECT_EQ (ConstVar::getInstance()->selectedIRRow, c.row) << c.name;
        EXPECT_EQ (page->waveformView.filePath, preview) << c.name;
        EXPECT_EQ (page->transportSource.getLengthInSeconds(), previewLength) << c.name;
    }
}

TEST_F (MVDiskViewActionsTest, ImportAsksAboutAConflictAndKeepsTheOldIRUntilTheNewOneIsIn)
{
    SKIP_WITHOUT_WINDOW();
    ScriptedFileChooser chooser;
    const auto sameAsRoom = user.getFile().getChildFile ("Cave.hrir");
    // A copy of Room under another name, so that its id matches Room's and the import asks about
    // the conflict.
    irs[2].copyFileTo (sameAsRoom);
    const auto roomBytes = bytesOf (irs[2]);

    chooser.pick ({ sameAsRoom });
    userInput::click (page->importIRButton);

    auto* prompt = waitForAlert ("Import IR");
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (messageOf (prompt), "Room.hrir Conflicts with the ID of the imported file. Are you sure you want to replace the IR file?");
    EXPECT_EQ (volumeNames().size(), 5);   // nothing deleted while the question is open
    press (prompt, "OK");

    auto* result = waitForAlert ("Import IR");
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (messageOf (result), "Import success!");
    press (result, "OK");

    // Room is replaced by Cave with the same bytes. Slot 2 now names Cave, and the count stays at
    // five.
    EXPECT_EQ (volumeNames(), juce::StringArray ({ "Cave", "Hall", "Plate", "Spring", "Tank" }));
    EXPECT_EQ (bytesOf (volume->getIRFolder().getChildFile ("Cave.hrir")), roomBytes);
    EXPECT_EQ (presetIR (2), "Cave");
    EXPECT_EQ (DiskModel::getInstance()->getNumIRs(), 5);
}

TEST_F (MVDiskViewActionsTest, ExportOfOneRowCopiesItsFile)
{
    SKIP_WITHOUT_WINDOW();
    ScriptedFileChooser chooser;
    TemporaryFolder out;

    // Both the IR folder and the volume root are refused as destinations; only the user's folder
    // takes the export.
    const struct { const char* what; juce::File folder; const char* message; } cases[] = {
        { "the pedal's own IRFiles", volume->getIRFolder(),   "Please choose a folder on the computer, not on the device." },
        { "the pedal's root",        volumeRoot(),            "Please choose a folder on the computer, not on the device." },
        { "a folder of the user's",  out.getFile(),           "Export success!" },
    };

    const auto pedalBefore = snapshotFolder (volumeRoot());

    for (const auto& c : cases)
    {
        chooser.pick ({ c.folder });
        choose (1, "Export");

        auto* result = waitForAlert ("Export IR");
        ASSERT_NE (result, nullptr) << c.what;
        EXPECT_EQ (messageOf (result), c.message) << c.what;
        press (result, "OK");
    }

    // The refused exports wrote nothing to the volume.
    EXPECT_EQ (describeDifference (pedalBefore, snapshotFolder (volumeRoot())), "");
    // Row 1 is Plate, copied byte for byte.
    EXPECT_EQ (bytesOf (out.getFile().getChildFile ("Plate.hrir")), bytesOf (irs[1]));
}

TEST_F (MVDiskViewActionsTest, GalleryOfTheRowMenu)
{
    SKIP_WITHOUT_WINDOW();

    for (const auto& language : galleryLanguages)
    {
        ScopedGalleryLanguage scopedLanguage (language);
        DefaultLookAndFeel look;
        // Installed per language; each page of the gallery pictures the menu in this look.
        look.installAsDefault();
        GallerySheet sheet (juce::String ("IR row menu (") + language.suffix + ")", 700);

        for (const bool several : { false, true })
        {
            // The menu opens at once and is pictured before the message loop turns: JUCE may close
            // an open menu by itself on a window-system event, and then deletes its window.
            auto& desktop = juce::Desktop::getInstance();
            // The desktop's component count before the menu opens, so the newest component after
            // it opens is taken as the menu.
            const auto before = desktop.getNumComponents();
            cell (0)->playCell.getPopupMenu (several);
            ASSERT_GT (desktop.getNumComponents(), before);
            auto* menu = desktop.getComponent (desktop.getNumComponents() - 1);
            ASSERT_TRUE (menu->isShowing());
            sheet.add (several ? "several rows" : "one row", menu->createComponentSnapshot (menu->getLocalBounds()));
            juce::PopupMenu::dismissAllActiveMenus();
            pumpPendingMessages();
        }

        // The default is cleared before look is destroyed at the end of the iteration, so no
        // component is left using a deleted LookAndFeel.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        // One image is written per language, with the language's suffix in the file name.
        EXPECT_TRUE (sheet.write (juce::String ("ir_row_menu_") + language.suffix + ".png"));
    }
}
