/*
 * Clears the selected preset slots to a fixed initial record on a progress window's worker thread,
 * then updates the tree and reports on the message thread. start turns the selection into slot
 * numbers and launches a window that deletes itself in threadComplete. run calls clearSlots, and
 * threadComplete hands the outcome to finishClearing.
 */
#include "presets/DeletePresetWindow.h"

#include "core/ConstVar.h"
#include "presets/PresetRowActions.h"
#include "stores/PresetModel.h"

#include <cstring>

PresetRecord DeletePresetWindow::makeInitPresetRecord()
{
    PresetRecord record;
    // Zeroed first, so every byte not written below, in the parameters and around the names, is
    // zero.
    std::memset (&record, 0, sizeof (record));

    const int32_t parameters[10] = { 0, 0, 100, 0, 40, 50, 0, 50, 0, 0 };

    for (int i = 0; i < 10; ++i)
    {
        // Each value is stored as four bytes, least significant first, on any host: the third
        // value, 100, fills bytes 8 to 11.
        const auto word = juce::ByteOrder::swapIfBigEndian ((uint32_t) parameters[i]);
        std::memcpy (record.parameters + 4 * i, &word, 4);
    }

    PresetRecord::writeNameField (record.name, "Init");
    PresetRecord::writeNameField (record.irName, PresetRecord::missingIRName);
    return record;
}

DeletePresetWindow::DeletePresetWindow (juce::TreeView& tree, juce::Array<int> slotsToClear)
    : StoreProgressWindow (makeLook (TRANS ("Deleting..."))),
      treeView (&tree),
      slots (std::move (slotsToClear))
{
}

DeletePresetWindow::~DeletePresetWindow()
{
    stopThread (10000);
}

void DeletePresetWindow::start (juce::TreeView& tree)
{
    juce::Array<int> slots;
    const auto& order = PresetModel::getInstance()->presetOrder;

    // presetOrder maps a display position to its slot, so the worker gets slot numbers only.
    for (auto position : PresetRowActions::getSelectedPositions (tree))
        slots.add (order[position]);

    (new DeletePresetWindow (tree, slots))->launchThread (juce::Thread::Priority::normal);
}

bool DeletePresetWindow::clearSlots (const juce::Array<int>& slots, const std::function<void (double)>& setProgress)
{
    const auto report = [&] (double value) { if (setProgress != nullptr) setProgress (value); };
    auto* store = PresetModel::getInstance();
    const auto init = makeInitPresetRecord();

    report (-1.0);

    for (int i = 0; i < slots.size(); ++i)
    {
        const auto previous = store->copyRecord (slots[i]);
        store->storeRecord (slots[i], init);

        if (! store->savePresets())
        {
            store->storeRecord (slots[i], previous);
            return false;
        }

        // With three slots this reports 0, 1/3 and 2/3, so the bar never receives 1 from here.
        report ((double) i / (double) slots.size());
    }

    return true;
}

void DeletePresetWindow::run()
{
    succeeded = clearSlots (slots, [this] (double value) { setProgress (value); });
    endStoreWork();
}

void DeletePresetWindow::finishClearing (juce::TreeView* tree, bool succeeded)
{
    if (tree != nullptr)
    {
        tree->clearSelectedItems();

        PresetRowActions::rebuildRows (*tree);
        tree->repaint();
    }

    ConstVar::getInstance()->currentPresetRow = -1;

    ConstVar::getInstance()->getMVAlertWindow (TRANS ("Delete Preset"),
                                               succeeded ? TRANS ("Delete success") : TRANS ("Failed to delete, please try again."),
                                               { TRANS ("OK") }, nullptr, false);
}

void DeletePresetWindow::threadComplete (bool)
{
    // The SafePointer gives null if the tree was deleted while the worker ran. The window was made
    // with new in start, so nothing may touch it after the delete.
    finishClearing (treeView.getComponent(), succeeded);
    delete this;
}
