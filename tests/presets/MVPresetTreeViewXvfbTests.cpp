// Real windows and real input through the window's peer: run under Xvfb (the test command
// does). Skipped without a display.

#include "presets/PresetPageFixture.h"

#include "support/UserInput.h"

#include <set>

namespace
{
    // The selection is compared as a set, so the order in which the page reports positions does
    // not matter.
    std::set<int> asSet (const juce::Array<int>& positions)
    {
        return { positions.begin(), positions.end() };
    }
}

// Fixture that drives the preset tree with real mouse and key events. Each test starts with the
// page built and shown in a window, and ends with its menus and windows closed.
class MVPresetTreeViewTest : public PresetPageTest
{
protected:
    void SetUp() override
    {
        // A GTEST_SKIP in SetUp still lets TearDown run. The base set-up therefore comes before
        // the display check, so TearDown always has a built fixture to take down.
        PresetPageTest::SetUp();

        if (! hasDisplay())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";

        loadAndBuild();
        showInWindow();
    }

    void TearDown() override
    {
        closeMenusAndWindows();
        parent.removeFromDesktop();
        PresetPageTest::TearDown();
    }

    // A menu counts as open when its Delete item can be found. Pending messages are handled first,
    // so a menu that the last event opened has had its turn to appear.
    bool menuIsOpen()
    {
        pumpPendingMessages();
        return userInput::findMenuItem ("Delete") != nullptr;
    }

    // Waits until no Delete item is left, and fails the calling case if a menu stays open.
    void closeMenus()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (pumpMessagesUntil ([] { return userInput::findMenuItem ("Delete") == nullptr; })) << "a menu stayed open";

        // A dismissed menu still runs the device check; the volume is there, so nothing shows.
        pumpPendingMessages();
    }

    // Positions of the selected rows, as the page reports them.
    juce::Array<int> selected()   { return page->getSelectedPositions(); }
};

//==============================================================================
TEST_F (MVPresetTreeViewTest, ClicksSelectSetTheCurrentRowAndOpenTheMenu)
{
    // Each case sets a starting selection and current row, does one kind of click on a row, and
    // lists the selection, current row and menu it expects afterwards. In "right, two", a
    // right-click on row 2 inside the selection {1, 2} keeps that selection and current row 7, and
    // opens the menu. A right-click with nothing selected, or on a row outside the selection,
    // selects just that row and makes it current.
    enum Kind { left, right, shiftLeft, ctrlLeft, doubleLeft };

    const struct { const char* name; std::set<int> before; int current; Kind kind; int row;
                   std::set<int> after; int currentAfter; bool menu; } cases[] = {
        { "left",               {},     -1, left,       3, { 3 },       3, false },
        { "right, none",        {},     -1, right,      3, { 3 },       3, true  },
        { "right, one",         { 3 },   3, right,      3, { 3 },       3, true  },
        { "right, other one",   { 5 },   5, right,      3, { 3 },       3, true  },
        { "right, two",         { 1, 2 }, 7, right,     2, { 1, 2 },    7, true  },
        { "shift",              { 1 },   1, shiftLeft,  3, { 1, 2, 3 }, 1, false },
        { "ctrl",               { 1 },   1, ctrlLeft,   3, { 1, 3 },    1, false },
        { "ctrl deselects",     { 1, 3 }, 1, ctrlLeft,  3, { 1 },       1, false },
        { "double",             {},     -1, doubleLeft, 4, { 4 },       4, false },
    };

    for (const auto& c : cases)
    {
        // Every case starts from its own selection and current row, whatever the previous case
        // left.
        tree().clearSelectedItems();
        for (auto p : c.before)
            rowItem (p)->setSelected (true, false);
        ConstVar::getInstance()->currentPresetRow = c.current;

        const auto at = pointOnRow (c.row);

        switch (c.kind)
        {
            case left:       userInput::click (tree(), at); break;
            case right:      userInput::rightClick (tree(), at); break;
            case shiftLeft:  userInput::click (tree(), at, juce::ModifierKeys::shiftModifier); break;
            case ctrlLeft:   userInput::click (tree(), at, juce::ModifierKeys::ctrlModifier); break;
            case doubleLeft: userInput::doubleClick (tree(), at); break;
        }

        // The window system may take a few turns to deliver the events: wait for the outcome.
        EXPECT_TRUE (pumpMessagesUntil ([&]
        {
            // When a menu is expected, its Delete item is part of the outcome the wait looks for.
            // Otherwise the menu plays no part in the wait.
            return asSet (selected()) == c.after && ConstVar::getInstance()->currentPresetRow == c.currentAfter
                    && (! c.menu || userInput::findMenuItem ("Delete") != nullptr);
        })) << c.name;

        // These checks are repeated outside the wait, so that a timeout reports which value
        // differed.
        EXPECT_EQ (asSet (selected()), c.after) << c.name;
        EXPECT_EQ (ConstVar::getInstance()->currentPresetRow, c.currentAfter) << c.name;
        // A menu that should open was seen by the wait; one that should not may come a turn later.
        if (! c.menu)
        {
            EXPECT_FALSE (menuIsOpen()) << c.name;
        }

        // Closing the menu here keeps its Delete item from satisfying the next case's wait.
        closeMenus();
    }
}

// The search narrows the tree, so Ctrl+A has fewer than the 200 rows to select. The arrow, page
// and end keys must leave the one selected row as it is.
TEST_F (MVPresetTreeViewTest, CtrlASelectsEveryShownRowAndArrowsDoNothing)
{
    search ("Preset 1");
    const auto shown = shownRows();

    // The click gives a one-row selection, and grabKeyboardFocus sends the following key presses
    // to the tree.
    userInput::click (tree(), pointOnRow (12));
    ASSERT_TRUE (pumpMessagesUntil ([this] { return selected() == juce::Array<int> { 12 }; }));
    tree().grabKeyboardFocus();

    for (auto key : { juce::KeyPress::downKey, juce::KeyPress::upKey, juce::KeyPress::pageDownKey, juce::KeyPress::endKey })
    {
        userInput::pressKey (tree(), juce::KeyPress (key));
        EXPECT_EQ (selected(), juce::Array<int> { 12 }) << key;
    }

    // Ctrl+A, written with the command modifier, which is Ctrl on Linux, must select every shown
    // row. The count, first and last checks show that the selection runs from the first shown row
    // to the last.
    userInput::pressKey (tree(), juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 'a'));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return (size_t) selected().size() == shown.size(); }));
    EXPECT_EQ ((size_t) selected().size(), shown.size());
    EXPECT_EQ (selected().getFirst(), shown.front());
    EXPECT_EQ (selected().getLast(), shown.back());
}

TEST_F (MVPresetTreeViewTest, TheMenuChoosesThroughItsItems)
{
    // Choosing Copy on row 6 records slot 6 as the copy source. The wait reads the model directly,
    // because the change may land on a later message-loop turn.
    userInput::rightClick (tree(), pointOnRow (6));
    ASSERT_TRUE (userInput::chooseMenuItem ("Copy"));
    EXPECT_TRUE (pumpMessagesUntil ([] { return PresetModel::getInstance()->copySlot != -1; }));
    EXPECT_EQ (presets().copySlot, 6);

    // Paste is offered now; choosing it asks first.
    userInput::rightClick (tree(), pointOnRow (9));
    // Paste is only offered once copySlot is set. Answering OK to the question overwrites row 9
    // with a copy of row 6's record.
    ASSERT_TRUE (userInput::chooseMenuItem ("Paste"));
    EXPECT_EQ (answerAlert ("OK"), "Copy Presets / Are you sure to overwrite the selected preset?");
    EXPECT_EQ (presets().copyRecord (9).getNameText(), "Preset 6");
}

TEST_F (MVPresetTreeViewTest, ADismissedMenuWithoutAVolumeShowsTheConnectionAlert)
{
    // Moving the SYS folder aside makes the device look disconnected. The folder is moved back at
    // the end, so later tests still find it.
    const auto kept = volume->getRoot().getSiblingFile ("kept-away");
    ASSERT_TRUE (volume->getRoot().getChildFile ("SYS").moveFileTo (kept));

    userInput::rightClick (tree(), pointOnRow (2));
    ASSERT_TRUE (pumpMessagesUntil ([] { return userInput::findMenuItem ("Delete") != nullptr; }));
    // Dismissing the menu without choosing an item still runs the device check, and this time the
    // check finds no volume.
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_EQ (answerAlert(), "Operation failed / Connection error. Please restart the software.");
    ASSERT_TRUE (kept.moveFileTo (volume->getRoot().getChildFile ("SYS")));
}

TEST_F (MVPresetTreeViewTest, DraggingSelectedRowsReordersThem)
{
    // The click selects row 0, so the drag carries it. Dropping it on row 3 gives the order 1, 2,
    // 0, 3: slot 1 is first, slot 0 is at position 2 and slot 3 stays at position 3.
    userInput::click (tree(), pointOnRow (0));
    userInput::drag (tree(), pointOnRow (0), tree(), pointOnRow (3));
    EXPECT_TRUE (pumpMessagesUntil ([] { return PresetModel::getInstance()->presetOrder[0] != 0; }));

    EXPECT_EQ (presets().presetOrder[0], 1);
    EXPECT_EQ (presets().presetOrder[2], 0);
    EXPECT_EQ (presets().presetOrder[3], 3);
    // The new order is also written to option.bin on the volume.
    EXPECT_EQ (DeviceFiles::readWord (volume->getSysFile ("option.bin"), 4), 1u);
    // After the drop the selection is empty, and the drag must have ended before the test
    // finishes.
    EXPECT_TRUE (selected().isEmpty());
    EXPECT_TRUE (pumpMessagesUntil ([this] { return ! page->getPresetTreeView().isDragAndDropActive(); }));
}

TEST_F (MVPresetTreeViewTest, FilesDroppedOnARowAreImported)
{
    // A record stored in slot 100 and exported gives a real .preset file to drop. Dropping it on
    // row 4 imports it there and reports success.
    TemporaryFolder folder;
    auto record = PedalVolume::makeRecord ("Dropped");
    presets().storeRecord (100, record);
    auto file = folder.getFile().getChildFile ("Dropped.preset");
    ASSERT_TRUE (presets().exportPresetFile (100, file));

    userInput::dropFiles (tree(), pointOnRow (4), { file.getFullPathName() });
    EXPECT_EQ (answerAlert(), "Import Preset / Import success!");
    EXPECT_EQ (presets().copyRecord (4).getNameText(), "Dropped");
    EXPECT_EQ (parent.commands, std::vector<int> { 0x503 });
}
