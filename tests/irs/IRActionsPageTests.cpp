// The IR file actions from the IR page, in a real window: the row menu, its dialogs, prompts and
// progress windows, answered through their buttons. Run under Xvfb; skipped without a display.

#include "IRPageFixture.h"

#include "app/IRRenameWindow.h"
#include "platform/VolumesRoot.h"
#include "app/DefaultLookAndFeel.h"
#include "support/AlertText.h"
#include "support/GallerySheet.h"
#include "support/ScriptedFileChooser.h"

namespace
{
    // titleOf and messageOf return an empty string for a null alert, so waitForAlert and the
    // EXPECT_EQ checks fail as a plain mismatch when no alert is showing.
    juce::String titleOf (juce::AlertWindow* alert)   { return alert == nullptr ? juce::String() : userInput::getAlertTitle (*alert); }
    juce::String messageOf (juce::AlertWindow* alert) { return alert == nullptr ? juce::String() : getAlertMessage (*alert); }

    // Reads the whole file so that tests can compare contents byte for byte. The load's success
    // flag is not checked, so a failed read shows up only as a content mismatch.
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return data;
    }

    // A plain copy of the menu item fields the tests assert on. The colour is kept as an ARGB
    // integer so it compares with hex literals, and hasIcon records only whether an image is set.
    struct MenuItem { int id; juce::String text; juce::uint32 colour; bool enabled; bool hasIcon; };

    // Collects the menu's top-level items in display order; submenus are not searched.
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

// A real page whose list holds Hall, Plate, Room, Spring and Tank in that order. irs[i] is the
// file of row i and is used by the preset in slot i.
class IRActionsPageTest : public IRPageTest
{
protected:
    // Presets are loaded only after attachAndLoad, so they read the bank written just above.
    void SetUp() override
    {
        IRPageTest::SetUp();
        makePage();

        for (auto name : { "Hall", "Plate", "Room", "Spring", "Tank" })
            irs.add (volume->addIR (name, 1, 0.2, irs.size() + 1));

        // The bank is written from a fixed array of 200 records. Only the first five are filled;
        // the rest stay value-initialised.
        PresetRecord records[200] = {};
        for (int i = 0; i < irs.size(); ++i)
            records[i] = PedalVolume::makeRecord ("Uses " + irs[i].getFileNameWithoutExtension(), irs[i]);
        volume->writeBank (records, false);

        attachAndLoad();
        presets().loadPresetFiles();
    }

    // Right-clicks a row and chooses a menu item.
    void choose (int row, const juce::String& item)
    {
        // A failed ASSERT here returns only from this helper, not from the calling test. The step
        // after it then finds no dialog, and that is where the failure shows.
        userInput::rightClick (page->listBox, onRow (row, { 300, 25 }));
        ASSERT_TRUE (userInput::chooseMenuItem (item)) << item;
    }

    // Waits for an alert with this title.
    static juce::AlertWindow* waitForAlert (const juce::String& title)
    {
        // Polls up to the limit passed, 20000, for the front alert to carry this title.
        juce::AlertWindow* found = nullptr;
        pumpMessagesUntil ([&]
        {
            found = userInput::findAlert();
            return found != nullptr && titleOf (found) == title;
        }, 20000);
        // The title is checked again because the poll can time out holding another alert or none.
        // Callers then get null, so press() and their ASSERT_NE fail.
        return found != nullptr && titleOf (found) == title ? found : nullptr;
    }

    // Pumping pending messages after the click lets the button's callback run, which closes the
    // alert and starts any next step, before the test reads any state.
    static void press (juce::AlertWindow* alert, const juce::String& button)
    {
        ASSERT_NE (alert, nullptr);
        ASSERT_TRUE (userInput::pressAlertButton (*alert, button));
        pumpPendingMessages();
    }

    // Lists every file in the volume's IR folder, not recursing, with extensions stripped.
    // sort(true) ignores case, so a renamed "Cave" sorts ahead of "Hall".
    juce::StringArray volumeNames() const
    {
        juce::StringArray names;
        for (const auto& file : volume->getIRFolder().findChildFiles (juce::File::findFiles, false, "*"))
            names.add (file.getFileNameWithoutExtension());
        names.sort (true);
        return names;
    }

    // Reads the IR name text stored in the preset of one slot. In this fixture, slot i starts
    // linked to irs[i].
    juce::String presetIR (int slot) const   { return presets().records[slot].getIRNameText(); }

    // Kept in the order the IRs were added, so each index is both the row and the preset slot.
    juce::Array<juce::File> irs;
    // A folder outside the volume, holding the files handed to the import dialog.
    TemporaryFolder user;
};

TEST_F (IRActionsPageTest, TheMenuEnablesItsItemsByRowsAndName)
{
    SKIP_WITHOUT_WINDOW();

    // The enabled flags are in menu order: Import, Export, Rename, Delete. Several rows leave only
    // Export and Delete enabled; an empty name leaves only Import.
    struct Case { const char* name; bool several; juce::String cellName; std::vector<bool> enabled; };
    const Case cases[] = {
        { "one row",    false, "Hall", { true,  true,  true,  true } },
        { "several",    true,  "Hall", { false, true,  false, true } },
        { "empty name", false, "",     { true,  false, false, false } },
    };

    for (const auto& c : cases)
    {
        // The same cell is reused for every case with its name overwritten. getPopupMenu also
        // shows the menu, as the gallery test relies on, so it is dismissed and messages pumped
        // before the next case.
        auto& playCell = cell (0)->playCell;
        playCell.name = c.cellName;
        const auto items = itemsOf (playCell.getPopupMenu (c.several));
        juce::PopupMenu::dismissAllActiveMenus();
        pumpPendingMessages();

        ASSERT_EQ (items.size(), 4u) << c.name;
        const char* texts[] = { "Import", "Export", "Rename", "Delete" };

        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ (items[i].id, (int) i + 1) << c.name;
            EXPECT_EQ (items[i].text, texts[i]) << c.name;
            // Delete has its own colour; the other three items share one.
            EXPECT_EQ (items[i].colour, i == 3 ? 0xFFDE4545u : 0xFFF2F2F2u) << c.name;
            EXPECT_EQ (items[i].enabled, c.enabled[i]) << c.name << " " << texts[i];
            EXPECT_TRUE (items[i].hasIcon) << c.name;
        }
    }

    // Dismissed without the pedal: the connection alert all the same.
    cell (0)->playCell.name = "Hall";
    TemporaryFolder noVolumes;
    // With the volume roots pointed at an empty folder, no pedal can be found once the menu
    // closes.
    platform::setVolumesRootsForTesting ({ noVolumes.getFile().getFullPathName() });
    auto& playCell = cell (0)->playCell;
    playCell.getPopupMenu (false);
    pumpPendingMessages();
    // The device volume is cleared while the menu is already open. The alert then shows that the
    // check is made when the menu is dismissed, not when it is opened.
    setDeviceVolume ({}, {}, DeviceVolumeSource::none);
    juce::PopupMenu::dismissAllActiveMenus();
    auto* alert = waitForAlert ("Operation failed");
    EXPECT_EQ (messageOf (alert), "Connection error. Please restart the software.");
    press (alert, "OK");
    // Undoes the volume-root override set above.
    platform::setVolumesRootsForTesting ({});
}

TEST_F (IRActionsPageTest, DeleteAsksThenDeletesAndMarksThePresets)
{
    SKIP_WITHOUT_WINDOW();
    // Row 2 is selected and previewed first, so the end of the test can check that the preview
    // moves to the row that takes its place.
    clickRow (2);
    ASSERT_TRUE (waitForPreview (2));

    choose (2, "Delete");
    auto* confirm = waitForAlert ("Delete IR");
    EXPECT_EQ (messageOf (confirm), "Are you sure to delete the selected IR?");
    press (confirm, "Cancel");
    EXPECT_EQ (volumeNames().size(), 5);

    choose (2, "Delete");
    press (waitForAlert ("Delete IR"), "OK");
    // The result comes as a second alert with the same title as the confirmation, which press()
    // has already closed.
    auto* result = waitForAlert ("Delete IR");
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (messageOf (result), "Delete success");
    press (result, "OK");

    EXPECT_EQ (volumeNames(), juce::StringArray ({ "Hall", "Plate", "Spring", "Tank" }));
    EXPECT_EQ (listedNames(), "Hall|Plate|Spring|Tank");
    EXPECT_EQ (page->getNumRows(), 4);
    // Room was in slot 2: its preset is marked missing, while slot 3 still names Spring.
    EXPECT_EQ (presetIR (2), "IR missing");
    EXPECT_EQ (presetIR (3), "Spring");

    // The row now at 2 is previewed.
    EXPECT_TRUE (waitForPreview (2));
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (IRActionsPageTest, RenameFromTheMenuMovesTheFileAndRefusesAClash)
{
    SKIP_WITHOUT_WINDOW();

    const auto rename = [this] (int row, const juce::String& newName)
    {
        choose (row, "Rename");
        IRRenameWindow* dialog = nullptr;
        // Waits until the rename dialog is the currently modal component. The ASSERT_NE below
        // returns only from this lambda.
        pumpMessagesUntil ([&] { dialog = dynamic_cast<IRRenameWindow*> (juce::Component::getCurrentlyModalComponent()); return dialog != nullptr; });
        ASSERT_NE (dialog, nullptr);
        // The name is set without notification and saved through the button, as a user's typing
        // followed by Save would be.
        dialog->panel.nameLabel.setText (newName, juce::dontSendNotification);
        dialog->panel.saveButton.triggerClick();
        pumpPendingMessages();
    };

    rename (2, "Cave");
    EXPECT_EQ (volumeNames(), juce::StringArray ({ "Cave", "Hall", "Plate", "Spring", "Tank" }));
    // The volume listing is sorted, but the page keeps the row order, so Cave stays at row 2.
    EXPECT_EQ (listedNames(), "Hall|Plate|Cave|Spring|Tank");
    EXPECT_EQ (presetIR (2), "Cave");
    EXPECT_EQ (cell (2)->playCell.name, "Cave");

    // "hall" differs from "Hall" only in letter case and is still refused, so the clash check
    // ignores case.
    rename (2, "hall");
    auto* clash = waitForAlert ("Rename");
    EXPECT_EQ (messageOf (clash), "The name already exists, please try again");
    press (clash, "OK");
    EXPECT_EQ (volumeNames(), juce::StringArray ({ "Cave", "Hall", "Plate", "Spring", "Tank" }));
    EXPECT_EQ (presetIR (0), "Hall");
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (IRActionsPageTest, ImportAsksAboutAConflictAndKeepsTheOldIRUntilTheNewOneIsIn)
{
    SKIP_WITHOUT_WINDOW();
    ScriptedFileChooser chooser;
    // A byte copy of Room under another name, so it carries Room's identity. That is what makes
    // the import prompt name Room.hrir.
    const auto sameAsRoom = user.getFile().getChildFile ("Cave.hrir");
    irs[2].copyFileTo (sameAsRoom);
    const auto roomBytes = bytesOf (irs[2]);

    // The chooser is primed with this file before the button opens it.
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

    EXPECT_EQ (volumeNames(), juce::StringArray ({ "Cave", "Hall", "Plate", "Spring", "Tank" }));
    // Cave has taken Room's place and holds Room's bytes; the count of IRs stays at five.
    EXPECT_EQ (bytesOf (volume->getIRFolder().getChildFile ("Cave.hrir")), roomBytes);
    EXPECT_EQ (presetIR (2), "Cave");
    EXPECT_EQ (DiskModel::getInstance()->getNumIRs(), 5);
}

TEST_F (IRActionsPageTest, ExportOfOneRowCopiesItsFile)
{
    SKIP_WITHOUT_WINDOW();
    ScriptedFileChooser chooser;
    TemporaryFolder out;

    chooser.pick ({ out.getFile() });
    // Row 1 is Plate, and the copy keeps the file name Plate.hrir in the picked folder.
    choose (1, "Export");

    auto* result = waitForAlert ("Export IR");
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (messageOf (result), "Export success!");
    press (result, "OK");
    EXPECT_EQ (bytesOf (out.getFile().getChildFile ("Plate.hrir")), bytesOf (irs[1]));
}

TEST_F (IRActionsPageTest, GalleryOfTheRowMenu)
{
    SKIP_WITHOUT_WINDOW();

    for (const auto& language : galleryLanguages)
    {
        ScopedGalleryLanguage scopedLanguage (language);
        DefaultLookAndFeel look;
        // The look and feel is installed per language, so each sheet is drawn in that language's
        // fonts and layout.
        look.installAsDefault();
        GallerySheet sheet (juce::String ("IR row menu (") + language.suffix + ")", 700);

        for (const bool several : { false, true })
        {
            // The menu window is taken to be the newest desktop component once the count rises
            // above the count before opening. Waiting for isShowing ensures there is something to
            // snapshot.
            const auto before = juce::Desktop::getInstance().getNumComponents();
            cell (0)->playCell.getPopupMenu (several);
            juce::Component* menu = nullptr;
            pumpMessagesUntil ([&]
            {
                const auto n = juce::Desktop::getInstance().getNumComponents();
                menu = n > before ? juce::Desktop::getInstance().getComponent (n - 1) : nullptr;
                return menu != nullptr && menu->isShowing();
            });
            ASSERT_NE (menu, nullptr);
            // One more pump lets messages queued by showing the menu run before the snapshot is
            // taken.
            pumpPendingMessages();
            sheet.add (several ? "several rows" : "one row", menu->createComponentSnapshot (menu->getLocalBounds()));
            juce::PopupMenu::dismissAllActiveMenus();
            pumpPendingMessages();
        }

        // The default look and feel is reset before the local one is destroyed at the end of the
        // iteration, so JUCE is not left pointing at a deleted object.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        EXPECT_TRUE (sheet.write (juce::String ("ir_row_menu_") + language.suffix + ".png"));
    }
}
