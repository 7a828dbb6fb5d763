/*
 * Tests reordering the presets, first as pure functions on an order array and then as drops
 * through the preset tree's own drop target. The order lives in two files, IndexA.bin and
 * IndexB.bin, and word 1 of option.bin says which copy is current. A successful drop writes the
 * new order to the other copy, switches the selector and keeps any bytes after the 200 words.
 * Drops that move nothing, drops with no volume and cut writes must leave the files, the in-memory
 * order and the rows unchanged. All but the last case are expected to clear the selection.
 */
#include "presets/PresetPageFixture.h"

#include "presets/PresetReorder.h"

namespace
{
    juce::Array<int> identity()
    {
        juce::Array<int> order;
        for (int i = 0; i < 200; ++i)
            order.add (i);
        return order;
    }

    // Reads the little-endian 32-bit word at the given index.
    uint32_t wordAt (const juce::MemoryBlock& data, int index)
    {
        return juce::ByteOrder::littleEndianInt (static_cast<const char*> (data.getData()) + 4 * index);
    }

    // The first 200 words are the order; bytes after them are ignored.
    juce::Array<int> orderIn (const juce::MemoryBlock& data)
    {
        juce::Array<int> order;
        for (int i = 0; i < 200; ++i)
            order.add ((int) wordAt (data, i));
        return order;
    }

    // The start and the end of an order, for readable failures.
    juce::String ends (const juce::Array<int>& order)
    {
        juce::StringArray head, tail;
        for (int i = 0; i < 6; ++i)
            head.add (juce::String (order[i]));
        for (int i = order.size() - 4; i < order.size(); ++i)
            tail.add (juce::String (order[i]));
        return head.joinIntoString (", ") + ", ... " + tail.joinIntoString (", ");
    }
}

//==============================================================================
TEST (PresetReorder, MovedRowsKeepTheirOrderAndLandAtTheDropPoint)
{
    // target is the original position the moved rows land before, with their relative order kept.
    // For example, {0} with target 3 removes 0 and inserts it before 3, giving 1, 2, 0, 3. {1, 5}
    // with target 3 gives 0, 2, 1, 5, 3, 4. A target inside or just after the block, or one past
    // 200, leaves the order unchanged, as does an empty selection; a target of 200 appends.
    const struct { std::vector<int> positions; int target; const char* expected; } cases[] = {
        { { 0 },          3,   "1, 2, 0, 3, 4, 5, ... 196, 197, 198, 199" },
        { { 3 },          0,   "3, 0, 1, 2, 4, 5, ... 196, 197, 198, 199" },
        { { 0 },          4,   "1, 2, 3, 0, 4, 5, ... 196, 197, 198, 199" },
        { { 10, 11, 20 }, 200, "0, 1, 2, 3, 4, 5, ... 199, 10, 11, 20" },
        { { 0, 1 },       199, "2, 3, 4, 5, 6, 7, ... 198, 0, 1, 199" },
        { { 3, 4 },       4,   "0, 1, 2, 3, 4, 5, ... 196, 197, 198, 199" },
        { { 3, 4 },       5,   "0, 1, 2, 3, 4, 5, ... 196, 197, 198, 199" },
        { { 1, 5 },       3,   "0, 2, 1, 5, 3, 4, ... 196, 197, 198, 199" },
        { { 0 },          201, "0, 1, 2, 3, 4, 5, ... 196, 197, 198, 199" },
        { {},             3,   "0, 1, 2, 3, 4, 5, ... 196, 197, 198, 199" },
    };

    for (const auto& c : cases)
    {
        juce::Array<int> positions;
        for (auto p : c.positions)
            positions.add (p);

        const auto order = PresetReorder::moveRows (identity(), positions, c.target);
        EXPECT_EQ (ends (order), c.expected) << c.target;
        EXPECT_EQ (order.size(), 200);
    }
}

TEST (PresetReorder, InsertIndicesAmongShownRowsMapToTheirPositions)
{
    // Insert index i among the shown rows maps to the position of shown[i]. The index past the end
    // maps to one after the last shown row: 150 + 1 = 151.
    const juce::Array<int> shown { 79, 119, 150 };
    EXPECT_EQ (PresetReorder::targetForInsertIndex (shown, 0), 79);
    EXPECT_EQ (PresetReorder::targetForInsertIndex (shown, 1), 119);
    EXPECT_EQ (PresetReorder::targetForInsertIndex (shown, 3), 151);
    EXPECT_EQ (PresetReorder::targetForInsertIndex (identity(), 200), 200);
}

//==============================================================================
/** Drops through the tree's own drag-and-drop target, at points on the rows. */
class PresetDropTest : public PresetPageTest
{
protected:
    void SetUp() override
    {
        PresetPageTest::SetUp();
        loadAndBuild();
        resetOrderFiles();
    }

    // Identity order in both copies, each followed by bytes that are not the program's.
    void resetOrderFiles()
    {
        // writeInt writes 200 × 4 = 800 bytes and writeString adds "trailer" plus its terminator,
        // 8 bytes, which is the 808 that trailerKept checks.
        for (auto name : { "IndexA.bin", "IndexB.bin" })
        {
            juce::MemoryOutputStream out;
            for (int i = 0; i < 200; ++i)
                out.writeInt (i);
            out.writeString ("trailer");
            volume->getSysFile (name).replaceWithData (out.getData(), out.getDataSize());
        }

        // Each test starts with IndexA as the current copy, which the checks after a drop rely on.
        volume->writeSelector (0, 0);
        // Keeps the in-memory order matching the files just written.
        presets().presetOrder = identity();
    }

    void select (std::initializer_list<int> positions)
    {
        tree().clearSelectedItems();
        for (auto p : positions)
            rowItem (p)->setSelected (true, false);
    }

    // fraction of the row's height: 0.1 upper quarter, 0.5 middle, 0.9 lower quarter.
    void dropOnRow (int position, float fraction)
    {
        ASSERT_NE (rowItem (position), nullptr);
        dropAt (pointOnRow (position, fraction).y);
    }

    // Drops 200 pixels below the tree's height, past every row, which the cases expect to append
    // the moved rows at the end.
    void dropBelowLastRow()
    {
        if (auto* root = tree().getRootItem(); root != nullptr && root->getNumSubItems() > 0)
        {
            tree().scrollToKeepItemVisible (root->getSubItem (root->getNumSubItems() - 1));
            pumpPendingMessages();
        }

        dropAt (tree().getHeight() + 200);
    }

    void dropAt (int y)
    {
        // The tree's interest is checked first, as the drag machinery would check it before
        // calling itemDropped.
        const juce::DragAndDropTarget::SourceDetails details ("Drag Demo", &tree(), { 20, y });
        ASSERT_TRUE (tree().isInterestedInDragSource (details));
        tree().itemDropped (details);
        pumpPendingMessages();
    }

    bool trailerKept (const char* name) const
    {
        const auto data = fileBytes (name);
        // The file must still be 808 bytes, with the trailer string starting at byte 800.
        return data.getSize() == 800 + 8 && juce::String (static_cast<const char*> (data.getData()) + 800) == "trailer";
    }
};

TEST_F (PresetDropTest, DropsOnRowsReorderAndWriteTheOtherCopy)
{
    // A fraction of 0.5 or 0.1 lands before the row and 0.9 lands after it. {0} on row 3 at 0.9
    // gives 1, 2, 3, 0; {5} on row 2 at 0.1 gives 0, 1, 5, 2. A row of −1 means a drop below the
    // last row.
    const struct { std::vector<int> selected; int onRow; float fraction; const char* expected; } cases[] = {
        { { 0 },          3,   0.5f, "1, 2, 0, 3, 4, 5, ... 196, 197, 198, 199" },
        { { 3 },          0,   0.5f, "3, 0, 1, 2, 4, 5, ... 196, 197, 198, 199" },
        { { 0 },          3,   0.9f, "1, 2, 3, 0, 4, 5, ... 196, 197, 198, 199" },
        { { 5 },          2,   0.1f, "0, 1, 5, 2, 3, 4, ... 196, 197, 198, 199" },
        { { 10, 11, 20 }, -1,  0.0f, "0, 1, 2, 3, 4, 5, ... 199, 10, 11, 20" },
        { { 0, 1 },       199, 0.5f, "2, 3, 4, 5, 6, 7, ... 198, 0, 1, 199" },
    };

    for (const auto& c : cases)
    {
        // Each drop switches the selector, so the files are reset for every case.
        resetOrderFiles();
        select ({});
        for (auto p : c.selected)
            rowItem (p)->setSelected (true, false);

        if (c.onRow < 0)
            dropBelowLastRow();
        else
            dropOnRow (c.onRow, c.fraction);

        const auto expected = juce::String (c.expected);
        EXPECT_EQ (ends (presets().presetOrder), expected) << c.onRow;

        // Word 1 was 0: the order went to IndexB, which is now current; IndexA is untouched.
        EXPECT_EQ (wordAt (fileBytes ("option.bin"), 1), 1u);
        EXPECT_EQ (ends (orderIn (fileBytes ("IndexB.bin"))), expected);
        EXPECT_EQ (orderIn (fileBytes ("IndexA.bin")), identity());
        EXPECT_TRUE (trailerKept ("IndexB.bin"));
        EXPECT_EQ (tree().getNumSelectedItems(), 0);
        EXPECT_EQ (ConstVar::getInstance()->currentPresetRow, -1);

        // A reload reads the same order, and the rows show it.
        const auto written = presets().presetOrder;
        // Memory is reset before reloading, so the match proves that the order came from the
        // files.
        presets().presetOrder = identity();
        ASSERT_TRUE (presets().loadPresetFiles());
        EXPECT_EQ (presets().presetOrder, written);
        // Position 0 now shows the slot the written order puts first.
        EXPECT_EQ (MVValueTreeItem::getRowTexts (0, false)[1], "Preset " + juce::String (written[0]));
    }
}

TEST_F (PresetDropTest, SecondReorderWritesTheFirstCopyAgain)
{
    select ({ 0 });
    dropOnRow (3, 0.5f);
    EXPECT_EQ (wordAt (fileBytes ("option.bin"), 1), 1u);

    // After the first drop the order is 1, 2, 0, 3, so moving position 0 (slot 1) before 3 gives
    // 2, 0, 1, 3. The write goes back to IndexA and word 1 returns to 0.
    select ({ 0 });   // now slot 1
    dropOnRow (3, 0.5f);
    EXPECT_EQ (wordAt (fileBytes ("option.bin"), 1), 0u);
    EXPECT_EQ (ends (orderIn (fileBytes ("IndexA.bin"))), "2, 0, 1, 3, 4, 5, ... 196, 197, 198, 199");
    EXPECT_TRUE (trailerKept ("IndexA.bin"));
}

TEST_F (PresetDropTest, ABlockDroppedOnItsOwnRowChangesNothing)
{
    const auto before = fileBytes ("option.bin");
    select ({ 3, 4 });
    dropOnRow (4, 0.5f);

    EXPECT_EQ (presets().presetOrder, identity());
    // option.bin is byte-identical, so a drop that moves nothing writes nothing.
    EXPECT_EQ (fileBytes ("option.bin"), before);
    EXPECT_EQ (orderIn (fileBytes ("IndexB.bin")), identity());
    EXPECT_EQ (tree().getNumSelectedItems(), 0);
}

TEST_F (PresetDropTest, UnderASearchDropsLandAtTheShownRowsPositions)
{
    auto rename = [] (int slot)
    {
        auto record = presets().copyRecord (slot);
        PresetRecord::writeNameField (record.name, "Target");
        presets().storeRecord (slot, record);
    };

    for (auto slot : { 79, 119, 150 })
        rename (slot);

    // Only the three renamed slots match the search, so the shown rows are positions 79, 119 and
    // 150.
    search ("target");
    ASSERT_EQ (shownRows(), (std::vector<int> { 79, 119, 150 }));

    // Between 080 and 120: before the row at position 119, not at position 1.
    select ({ 150 });
    // The lower part of row 79 is insert index 1, which maps to position 119. Slot 150 lands there
    // and slot 119 shifts to 120.
    dropOnRow (79, 0.9f);
    EXPECT_EQ (presets().presetOrder[119], 150);
    EXPECT_EQ (presets().presetOrder[120], 119);
    EXPECT_EQ (presets().presetOrder[1], 1);
    EXPECT_EQ (shownRows(), (std::vector<int> { 79, 119, 120 }));

    // On the middle of a shown row: that row's own position.
    select ({ 79 });
    // The target is position 120. Removing position 79 shifts the later rows up by one, so slot 79
    // ends at 119 and slot 150 at 118.
    dropOnRow (120, 0.5f);
    EXPECT_EQ (presets().presetOrder[119], 79);
    EXPECT_EQ (shownRows(), (std::vector<int> { 118, 119, 120 }));
}

TEST_F (PresetDropTest, WithoutAVolumeNothingIsTouched)
{
    if (! hasDisplay())
        GTEST_SKIP() << "the connection alert needs a display";

    // The pedal's volume goes: its folders vanish from the volumes root.
    const auto selector = fileBytes ("option.bin");
    // Deleting IRFiles and moving SYS aside makes the volume look gone. SYS is moved back
    // afterwards, so the selector can be compared.
    const auto kept = volume->getRoot().getSiblingFile ("kept-away");
    ASSERT_TRUE (volume->getRoot().getChildFile ("IRFiles").deleteRecursively());
    ASSERT_TRUE (volume->getRoot().getChildFile ("SYS").moveFileTo (kept));

    select ({ 0 });
    dropOnRow (3, 0.5f);
    EXPECT_EQ (presets().presetOrder, identity());
    EXPECT_EQ (tree().getNumSelectedItems(), 0);

    EXPECT_EQ (answerAlert(), "Operation failed / Connection error. Please restart the software.");
    ASSERT_TRUE (kept.moveFileTo (volume->getRoot().getChildFile ("SYS")));
    EXPECT_EQ (fileBytes ("option.bin"), selector);
}

TEST_F (PresetDropTest, ACutWriteKeepsTheIntactCopyAndTheOldOrder)
{
    if (! hasDisplay())
        GTEST_SKIP() << "the failure alert needs a display";

    // A 400-byte limit cuts the 800-byte order write partway. The limit is reset right after the
    // drop so that later writes are not cut.
    DeviceFiles::setWriteLimitForTesting (400);
    select ({ 0 });
    dropOnRow (3, 0.5f);
    DeviceFiles::setWriteLimitForTesting (-1);

    EXPECT_EQ (presets().presetOrder, identity());
    // The selector still points at IndexA, which stays intact, and row 0 still shows its old slot.
    EXPECT_EQ (wordAt (fileBytes ("option.bin"), 1), 0u);
    EXPECT_EQ (orderIn (fileBytes ("IndexA.bin")), identity());
    EXPECT_EQ (MVValueTreeItem::getRowTexts (0, false)[1], "Preset 0");

    EXPECT_EQ (answerAlert(), "Operation failed / Connection error. Please restart the software.");
}
