/*
 * Tests the preset page's tree model and view without real input. Each test edits the fixture's
 * bank or store, then calls loadAndBuild to build the page from it. It then reads rows back
 * through getRowTexts, shownRows and rowItem. ConstVar's currentPresetRow is state shared between
 * the test and the page: searches reset it, and painting a cell reads it. Commands are checked at
 * the fixture's parent, which records every command it receives.
 */
#include "presets/PresetPageFixture.h"

#include "core/PageCommands.h"
#include "presets/MVPreviewCell.h"

#include <cstring>

using MVPresetViewTest = PresetPageTest;

TEST_F (MVPresetViewTest, TheRootHoldsOneItemPerSlot)
{
    const auto root = MVPresetView::createRootValueTree();
    EXPECT_EQ (root.getType().toString(), "Item");
    EXPECT_EQ (root["name"].toString(), "This demo displays a ValueTree as a treeview.");
    ASSERT_EQ (root.getNumChildren(), 200);
    EXPECT_EQ (root.getChild (199)["name"].toString(), "1");
}

TEST_F (MVPresetViewTest, RowsShowNumberNameAndIRInDisplayOrder)
{
    int32_t order[200];

    // Reversing the order makes position and slot differ: position p shows slot 199 - p. Position
    // 0 therefore shows Preset 199, and position 199 shows Preset 0.
    for (int i = 0; i < 200; ++i)
        order[i] = 199 - i;

    loadAndBuild (order);
    ASSERT_EQ (shownRows().size(), 200u);

    // The number text is the position plus one, padded to three digits (position 9 gives "010"),
    // and it is blank for a selected row. The name is the name of the slot that the order puts at
    // that position.
    const struct { int position; bool selected; const char* number; const char* name; } cases[] = {
        { 0,   false, "001", "Preset 199" },
        { 9,   false, "010", "Preset 190" },
        { 99,  false, "100", "Preset 100" },
        { 199, false, "200", "Preset 0" },
        { 4,   true,  "",    "Preset 195" },
    };

    for (const auto& c : cases)
    {
        const auto texts = MVValueTreeItem::getRowTexts (c.position, c.selected);
        EXPECT_EQ (texts[0], c.number) << c.position;
        EXPECT_EQ (texts[1], c.name) << c.position;
        // No default slot has an IR, so the third text is the same on every row.
        EXPECT_EQ (texts[2], "IR : IR missing") << c.position;
    }
}

TEST_F (MVPresetViewTest, NamesKeepOnlyPrintableBytesAndEndAtTheFirstZero)
{
    // 0x01 and 0x7F are control bytes and 0xC3 is above ASCII, so only A, b and c are kept. The
    // zero byte ends the name.
    const uint8_t withControls[] = { 'A', 0x01, 'b', 0x7F, 0xC3, 'c', 0 };
    std::memcpy (bank[0].name, withControls, sizeof (withControls));
    // Bank 1's name fills all 32 bytes with no zero byte. The name stops at the field's 32 bytes
    // and does not run on into irName's y bytes.
    std::memset (bank[1].name, 'x', 32);   // no zero byte at all
    std::memset (bank[1].irName, 'y', 32);
    loadAndBuild();

    EXPECT_EQ (MVValueTreeItem::getRowTexts (0, false)[1], "Abc");
    EXPECT_EQ (MVValueTreeItem::getRowTexts (1, false)[1], juce::String::repeatedString ("x", 32));
}

TEST_F (MVPresetViewTest, SearchShowsMatchingRowsAtTheirPositions)
{
    // The names mix upper and lower case, to show that the search ignores case. Slot 119's name is
    // emptied, so it drops out of the "Preset 11" results.
    setName (3, "Hall Big");
    setName (7, "small hall");
    setName (79, "HALLWAY");
    setName (119, "");
    setName (150, "Room");
    loadAndBuild();

    // The search matches the text anywhere in a name, ignoring case. "hall" finds Hall Big, small
    // hall and HALLWAY, and the matching rows come back in position order.
    const struct { const char* text; std::vector<int> rows; } cases[] = {
        { "hall",      { 3, 7, 79 } },
        { "HALL",      { 3, 7, 79 } },
        { "Room",      { 150 } },
        { "nothing",   {} },
        { "Preset 11", { 11, 110, 111, 112, 113, 114, 115, 116, 117, 118 } },   // 119's name is empty
        { "Preset 19", { 19, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199 } },
    };

    for (const auto& c : cases)
    {
        search (c.text);

        EXPECT_EQ (shownRows(), c.rows) << c.text;
    }

    // An empty name never matches; an empty search shows every row again.
    search ("");
    // With the search cleared, all 200 rows come back, and position 199 is numbered 200 again.
    EXPECT_EQ (shownRows().size(), 200u);
    EXPECT_EQ (MVValueTreeItem::getRowTexts (199, false)[0], "200");
}

TEST_F (MVPresetViewTest, ANewSearchTextResetsTheCurrentRow)
{
    loadAndBuild();
    ConstVar::getInstance()->currentPresetRow = 12;

    // Changing the text from empty to "Preset 1" clears the current row to -1. Running the handler
    // again with the same text leaves the restored 12 in place, so only a real change of text
    // resets it.
    search ("Preset 1");
    EXPECT_EQ (ConstVar::getInstance()->currentPresetRow, -1);

    // The same text again changes nothing.
    ConstVar::getInstance()->currentPresetRow = 12;
    page->textEditorTextChanged (page->searchBar.textEditor);
    EXPECT_EQ (ConstVar::getInstance()->currentPresetRow, 12);
}

TEST_F (MVPresetViewTest, CommandsReachTheParent)
{
    loadAndBuild();
    search ("Preset 5");
    const auto filtered = shownRows();

    // A posted command arrives on a later message-loop turn, so the test pumps until the parent
    // has it. The filtered rows are unchanged afterwards.
    page->postCommandMessage (PageCommands::presetsImported);
    EXPECT_TRUE (pumpMessagesUntil ([this] { return ! parent.commands.empty(); }));
    EXPECT_EQ (parent.commands, std::vector<int> { PageCommands::presetsImported });
    EXPECT_EQ (shownRows(), filtered);

    // 0x503 goes straight to the parent, without a message loop turn; others are ignored.
    parent.commands.clear();
    page->handleCommandMessage (PageCommands::presetImportedIntoRow);
    // This command is not passed on, so only the first command reaches the parent's list.
    page->handleCommandMessage (0x504);
    EXPECT_EQ (parent.commands, std::vector<int> { PageCommands::presetImportedIntoRow });
}

TEST_F (MVPresetViewTest, RefreshShowsWhatTheStoreHoldsNow)
{
    loadAndBuild();
    search ("Preset 4");

    // An import changed a shown record behind the page's back.
    auto record = presets().copyRecord (40);
    // The record is changed in the store directly. Only the refresh that presetsImported brings
    // can show the new name on the page.
    PresetRecord::writeNameField (record.name, "Imported");
    presets().storeRecord (40, record);

    page->postCommandMessage (PageCommands::presetsImported);
    ASSERT_TRUE (pumpMessagesUntil ([this] { return ! parent.commands.empty(); }));

    EXPECT_EQ (MVValueTreeItem::getRowTexts (40, false)[1], "Imported");
    // The rows stay those of the search: a refresh is not a new search.
    EXPECT_NE (rowItem (40), nullptr);
}

TEST_F (MVPresetViewTest, AHelperAskedForARowNotShownFailsItsTestAlone)
{
    loadAndBuild();
    search ("Preset 4");

    // Position 7 is filtered out and 200 never exists: the helpers throw, and the framework
    // fails the test that asked instead of the whole binary ending on a null pointer.
    EXPECT_THROW (rowAt (7), MissingRow);
    EXPECT_THROW (rowAt (200), MissingRow);
    EXPECT_THROW (pointOnRow (7), MissingRow);
    // Position 40 is shown under the "Preset 4" search, so rowAt finds it, and position 41 is
    // shown too, so pointOnRow does not throw.
    EXPECT_EQ (rowAt (40).row, 40);
    EXPECT_NO_THROW (pointOnRow (41));
}

TEST_F (MVPresetViewTest, SelectedPositionsComeInTreeOrder)
{
    loadAndBuild();
    // The rows are selected out of order, but getSelectedPositions returns them in the tree's
    // order.
    rowItem (20)->setSelected (true, false);
    rowItem (3)->setSelected (true, false);
    rowItem (150)->setSelected (true, false);
    EXPECT_EQ (page->getSelectedPositions(), (juce::Array<int> { 3, 20, 150 }));
}

TEST_F (MVPresetViewTest, TheMenuButtonShowsOnlyOnTheCurrentRow)
{
    loadAndBuild();
    MVPreviewCell current (false, 5), other (false, 6);
    ConstVar::getInstance()->currentPresetRow = 5;

    juce::Image image (juce::Image::ARGB, 100, 42, true);
    juce::Graphics g (image);
    current.setBounds (0, 0, 100, 42);
    other.setBounds (0, 0, 100, 42);
    // Both cells are painted before the checks. Cell 5, the current row, shows its menu button,
    // and cell 6 hides it. The button is 32 wide, takes the cell's full 42-pixel height and starts
    // at x = 7.
    current.paintEntireComponent (g, false);
    other.paintEntireComponent (g, false);

    EXPECT_TRUE (current.menuButton.isVisible());
    EXPECT_FALSE (other.menuButton.isVisible());
    EXPECT_EQ (current.menuButton.getBounds(), juce::Rectangle<int> (7, 0, 32, 42));
}
