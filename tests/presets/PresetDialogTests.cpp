// The import dialog and the export chooser, headless: driven through their tick boxes,
// "All Select" and their action buttons, as laid out in a 420 × 459 window.

#include "presets/MVImportPreset.h"
#include "presets/PresetTransfer.h"
#include "stores/StoresFixture.h"
#include "support/MessagePump.h"
#include "ui/MVExportIR.h"

#include <cstring>

namespace
{
    // Builds n paths that are the same on every call, which lets the import check compare the
    // files handed over against a second call. Each name is a letter cycling A to Z, then the
    // index, then ".preset". For example, i = 27 gives 27 % 26 = 1, so the name is "B27.preset".
    juce::Array<juce::File> someFiles (int n)
    {
        juce::Array<juce::File> files;

        for (int i = 0; i < n; ++i)
            files.add (juce::File ("/tmp/presets").getChildFile (juce::String::charToString ((juce::juce_wchar) ('A' + i % 26))
                                                                 + juce::String (i) + ".preset"));
        return files;
    }

    // Sizes the dialog to the 420 × 459 window, refreshes the list and pumps messages so the list
    // box builds its rows. The tests need this because getCellForRow only finds cells for rows
    // that have been laid out.
    void layOut (TickListDialog& dialog)
    {
        dialog.setSize (420, 459);
        dialog.listBox.updateContent();
        pumpPendingMessages();
    }

    // Clicks a row's tick box as the user would after scrolling it into view.
    void clickTick (TickListDialog& dialog, int row)
    {
        dialog.listBox.scrollToEnsureRowIsOnscreen (row);
        pumpPendingMessages();
        auto* cell = dialog.getCellForRow (row);
        ASSERT_NE (cell, nullptr) << "row " << row;
        cell->tickBox.triggerClick();
        pumpPendingMessages();
    }

    void clickAllSelect (TickListDialog& dialog)
    {
        dialog.allSelectButton.triggerClick();
        pumpPendingMessages();
    }

    void clickAction (TickListDialog& dialog)
    {
        dialog.actionButton.triggerClick();
        pumpPendingMessages();
    }

    // One import scenario. The cases expect Import to be enabled only when the tick count equals
    // files, and the warning to show only when the count is larger than files. ticked and imported
    // are checked only when they are non-empty.
    struct ImportCase
    {
        const char* name;
        int files;
        std::vector<int> clicks;        // tick-box clicks in order (a second click unticks)
        int allSelectClicks;            // then this many clicks on "All Select"
        std::vector<int> ticked;        // tickedRows afterwards, in order (empty: see count)
        int count;
        bool warning, importEnabled;
        std::vector<int> imported;      // rows handed over by "Import" (empty: not pressed)
    };

    // gtest prints and compares std::vector directly, so arrays are converted before comparing.
    std::vector<int> toVector (const juce::Array<int>& a)   { return { a.begin(), a.end() }; }
}

// Writes a bank of 200 records named "Slot i" with a reversed order, then loads it, so display
// position r shows slot 199 − r.
class PresetDialogTest : public StoresTest
{
protected:
    void SetUp() override
    {
        StoresTest::SetUp();

        for (int slot = 0; slot < 200; ++slot)
            records[slot] = PedalVolume::makeRecord ("Slot " + juce::String (slot));

        // A name with bytes outside the printable range, and an empty one.
        std::memcpy (records[3].name, "Caf\xe9 \x01Noir\0", 11);
        // Slot 4 gets an all-zero name, so display position 195 shows an empty name.
        std::memset (records[4].name, 0, sizeof (records[4].name));

        volume->writeBank (records, false);

        // order[i] = 199 − i, so position 0 holds slot 199 and position 196 holds slot 3, the slot
        // with the special bytes.
        int32_t order[200];
        for (int i = 0; i < 200; ++i)
            order[i] = 199 - i;
        volume->writeOrder (order, false);

        // The dialogs read names through the loaded store, so a failed load would make every row
        // check meaningless.
        ASSERT_TRUE (presets().loadPresetFiles());
    }

    PresetRecord records[200];
};

TEST_F (PresetDialogTest, ImportDialogCases)
{
    // The tick list keeps click order and Import hands rows over sorted: clicks 9, 2, 5 stay {9,
    // 2, 5} but import as {2, 5, 9}. All Select adds the lowest unticked rows until n is reached,
    // so 7, 3 plus All Select with n = 5 appends 0, 1, 2. When more than n rows are ticked, All
    // Select ticks all 200. A second All Select clears every tick.
    const ImportCase cases[] = {
        { "nothing ticked",                 3, {},                 0, {},              0, false, false, {} },
        { "one short of n",                 3, { 4, 8 },           0, { 4, 8 },        2, false, false, {} },
        { "ticks 9, 2, 5 pair in order",    3, { 9, 2, 5 },        0, { 9, 2, 5 },     3, false, true,  { 2, 5, 9 } },
        { "n + 1 warns",                    2, { 1, 2, 3 },        0, { 1, 2, 3 },     3, true,  false, {} },
        { "unticking back to n",            2, { 1, 2, 3, 2 },     0, { 1, 3 },        2, false, true,  { 1, 3 } },
        { "All Select fills up to n",       5, { 7, 3 },           1, { 7, 3, 0, 1, 2 }, 5, false, true, { 0, 1, 2, 3, 7 } },
        { "All Select when over-ticked",    2, { 1, 2, 3 },        1, {},            200, true,  false, {} },
        { "All Select off clears",          4, { 6, 150 },         2, {},              0, false, false, {} },
        { "200 files, All Select",        200, {},                 1, {},            200, false, true,  {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new dialog for each case, so no tick carries over from the previous one.
        MVImportPreset dialog (someFiles (c.files));
        layOut (dialog);

        juce::Array<int> importedRows;
        juce::Array<juce::File> importedFiles;
        // Captured by reference, the arrays stay empty unless Import actually fires.
        dialog.onImport = [&] (juce::Array<int> rows, juce::Array<juce::File> files) { importedRows = rows; importedFiles = files; };

        for (auto row : c.clicks)
            clickTick (dialog, row);

        for (int i = 0; i < c.allSelectClicks; ++i)
            clickAllSelect (dialog);

        if (! c.ticked.empty())
        {
            EXPECT_EQ (toVector (dialog.tickedRows), c.ticked);
        }

        EXPECT_EQ (dialog.tickedRows.size(), c.count);
        // The label reads count/files, e.g. "2/3 presets selected".
        EXPECT_EQ (dialog.countLabel.getText(), juce::String (c.count) + "/" + juce::String (c.files) + " presets selected");
        EXPECT_EQ (dialog.warningLabel.isVisible(), c.warning);
        EXPECT_EQ (dialog.importButton.isEnabled(), c.importEnabled);

        // Every row on screen shows its tick from the list of ticks.
        for (int row = 0; row < 200; ++row)
        {
            // Rows that are off screen have no cell and are skipped.
            if (auto* cell = dialog.getCellForRow (row))
            {
                EXPECT_EQ (cell->isTicked(), dialog.tickedRows.contains (row)) << "row " << row;
            }
        }

        // Pressed even when disabled, so the else branch can prove that a disabled button hands
        // nothing over.
        clickAction (dialog);

        if (c.importEnabled)
        {
            if (! c.imported.empty())
            {
                EXPECT_EQ (toVector (importedRows), c.imported);
            }

            // Import is only enabled at count == files, so exactly files rows must arrive.
            EXPECT_EQ (importedRows.size(), c.files);
            // Files keep the order they were given in, regardless of which rows were ticked.
            EXPECT_EQ (importedFiles, someFiles (c.files)) << "files stay in chooser order";

            for (int i = 1; i < importedRows.size(); ++i)
                EXPECT_LT (importedRows[i - 1], importedRows[i]);
        }
        else
        {
            EXPECT_TRUE (importedRows.isEmpty()) << "a disabled Import hands nothing over";
        }
    }
}

TEST_F (PresetDialogTest, ExportChooserCases)
{
    // The export chooser has no limit. Export is expected to be enabled whenever at least one row
    // is ticked, and tickedStart checks only the first entries of tickedRows.
    struct ExportCase
    {
        const char* name;
        std::vector<int> preTicked, clicks;
        int allSelectClicks;
        std::vector<int> tickedStart;   // the first entries of tickedRows afterwards
        int count;
        std::vector<int> exportedStart; // the first rows "Export" hands over (empty: none)
    };

    // Ticking 150 and then pressing All Select keeps 150 first and appends 0, 1, … up to 200 rows,
    // yet Export still hands them over sorted from 0. Two All Select clicks clear the pre-tick as
    // well as the clicked tick.
    const ExportCase cases[] = {
        { "empty",                      {},      {},          0, {},             0, {} },
        { "pre-ticked {5, 2}",          { 5, 2 }, {},         0, { 5, 2 },       2, { 2, 5 } },
        { "tick 7, 3, untick 7",        {},      { 7, 3, 7 }, 0, { 3 },          1, { 3 } },
        { "All Select after 150",       {},      { 150 },     1, { 150, 0, 1 }, 200, { 0, 1, 2 } },
        { "All Select off",             { 4 },   { 9 },       2, {},             0, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // With the first argument true the labels read "presets selected". The IR test passes
        // false and gets "Export IR".
        MVExportIR chooser (true, juce::Array<int> (c.preTicked.data(), (int) c.preTicked.size()));
        layOut (chooser);

        juce::Array<int> exported;
        chooser.onExport = [&] (juce::Array<int> rows) { exported = rows; };

        for (auto row : c.clicks)
            clickTick (chooser, row);

        for (int i = 0; i < c.allSelectClicks; ++i)
            clickAllSelect (chooser);

        EXPECT_EQ (chooser.tickedRows.size(), c.count);

        for (size_t i = 0; i < c.tickedStart.size(); ++i)
            EXPECT_EQ (chooser.tickedRows[(int) i], c.tickedStart[i]);

        // Unlike the import label, this one shows no total.
        EXPECT_EQ (chooser.countLabel.getText(), juce::String (c.count) + " presets selected");
        EXPECT_EQ (chooser.exportButton.isEnabled(), c.count > 0);

        // Export is only pressed when it is enabled; the empty cases are covered by the isEnabled
        // check.
        if (c.count > 0)
        {
            clickAction (chooser);
            ASSERT_EQ (exported.size(), c.count);

            for (size_t i = 0; i < c.exportedStart.size(); ++i)
                EXPECT_EQ (exported[(int) i], c.exportedStart[i]);

            for (int i = 1; i < exported.size(); ++i)
                EXPECT_LT (exported[i - 1], exported[i]);
        }
    }
}

TEST_F (PresetDialogTest, ExportChooserStartsWithItsLastPreTickedRowInView)
{
    // Row 120 is the last pre-ticked row. The next line passes only if the chooser has scrolled it
    // into view, because off-screen rows have no cell.
    MVExportIR chooser (true, { 20, 120 });
    layOut (chooser);
    EXPECT_NE (chooser.getCellForRow (120), nullptr);
    EXPECT_TRUE (chooser.getCellForRow (120)->isTicked());
}

TEST_F (PresetDialogTest, IRModeListsTheIRListNumberedToFourDigits)
{
    auto& list = disk().irList;
    // Cleared first, so the chooser lists exactly the 1024 entries added here.
    list.clearQuick();

    for (int i = 0; i < 1024; ++i)
    {
        IRInfo entry;
        entry.path = "/nowhere/IR " + juce::String (i) + ".hrir";
        entry.name = "IR " + juce::String (i);
        list.add (entry);
    }

    MVExportIR chooser (false, {});
    layOut (chooser);
    EXPECT_EQ (chooser.getNumRows(), 1024);
    EXPECT_EQ (chooser.titleLabel.getText(), "Export IR");
    EXPECT_EQ (chooser.countLabel.getText(), "0 IR selected");

    clickAllSelect (chooser);
    EXPECT_EQ (chooser.tickedRows.size(), 1024);
    EXPECT_EQ (chooser.countLabel.getText(), "1024 IR selected");
    // Past 999 the row number grows to four digits: row 1023 shows "1024".
    EXPECT_EQ (TickListDialog::rowNumberText (1023), "1024");

    juce::Array<int> exported;
    chooser.onExport = [&] (juce::Array<int> rows) { exported = rows; };
    clickAction (chooser);
    ASSERT_EQ (exported.size(), 1024);
    // The last row handed over is 1023, the highest index, since the export is sorted.
    EXPECT_EQ (exported.getLast(), 1023);
}

TEST_F (PresetDialogTest, RowsShowNumbersAndTheNamesOfTheSlotsTheirPositionsShow)
{
    // Row numbers are the row index plus one, padded to three digits: row 0 gives "001" and row
    // 199 gives "200".
    const std::pair<int, const char*> numbers[] = { { 0, "001" }, { 8, "009" }, { 9, "010" }, { 98, "099" }, { 99, "100" }, { 199, "200" } };

    for (const auto& [row, text] : numbers)
        EXPECT_EQ (TickListDialog::rowNumberText (row), text);

    // Position r shows slot 199 − r here.
    EXPECT_EQ (PresetModel::getInstance()->presetNameAt (0), "Slot 199");
    // Position 196 holds slot 3, whose name has bytes outside the printable range; the expected
    // text shows it without them.
    EXPECT_EQ (PresetModel::getInstance()->presetNameAt (196), "Caf Noir");
    EXPECT_EQ (PresetModel::getInstance()->presetNameAt (195), "");

    // An empty name paints only the number: the row looks as one painted with no name at all.
    MVImportPreset dialog (someFiles (1));
    // Paints one row into a fully transparent 290 × 30 image, so any pixel with alpha above 0 is
    // ink.
    const auto paintRow = [&dialog] (int row)
    {
        juce::Image image (juce::Image::ARGB, 290, 30, true);
        juce::Graphics g (image);
        dialog.paintListBoxItem (row, g, 290, 30, false);
        return image;
    };

    const auto emptyName = paintRow (195);
    // Position 194 holds slot 5, "Slot 5", as the reference row that does have a name.
    const auto named = paintRow (194);
    int differingInNameArea = 0, inkInNameArea = 0;

    // Columns from x = 70 onward are taken as the name area, right of the row number.
    for (int y = 0; y < 30; ++y)
        for (int x = 70; x < 290; ++x)
        {
            inkInNameArea += emptyName.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
            differingInNameArea += emptyName.getPixelAt (x, y) != named.getPixelAt (x, y) ? 1 : 0;
        }

    // The empty name leaves the area blank, and the named row differs there, which shows that this
    // is where names are drawn.
    EXPECT_EQ (inkInNameArea, 0);
    EXPECT_GT (differingInNameArea, 0);
}
