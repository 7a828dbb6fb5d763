/*
 * Carries out what the preset row menu and the drops ask for. The menu is built from the selection
 * count. Its result arrives asynchronously with a tree pointer and a display position, and is
 * routed to import, export, copy, paste, rename or clear. Most of these go through a chooser or a
 * dialog whose callback again holds only the pointer and the position. Each change first checks
 * the device, maps the position to a slot at that moment, and saves to the pedal.
 */
#include "presets/PresetRowActions.h"

#include "core/ConstVar.h"
#include "core/FileNameRule.h"
#include "presets/DeletePresetWindow.h"
#include "presets/MVValueTreeItem.h"
#include "presets/PresetReorder.h"
#include "resources/BinaryData.h"
#include "stores/PresetModel.h"
#include "ui/DeviceCheck.h"
#include "ui/FileChooserSeam.h"
#include "ui/IRRenameWindow.h"
#include "ui/PopupMenuLookAndFeel.h"
#include "ui/ResultAlert.h"

namespace PresetRowActions
{
namespace
{
    // The lookup happens when an action runs, so a reorder between opening a dialog and confirming
    // it changes which slot is affected.
    int slotAt (int position)
    {
        return PresetModel::getInstance()->presetOrder[position];
    }

    void repaintTree (TreePointer tree)
    {
        if (tree != nullptr)
            tree->repaint();
    }

    // Puts a record into its slot and saves the bank; a failed save puts the old record back,
    // so that the page never shows what the pedal does not hold.
    bool replaceRecordAndSave (int slot, const PresetRecord& record)
    {
        auto* store = PresetModel::getInstance();
        const auto previous = store->copyRecord (slot);
        store->storeRecord (slot, record);

        if (store->savePresets())
            return true;

        store->storeRecord (slot, previous);
        return false;
    }

    // Builds one menu entry with an id, a text colour, an enabled state and an icon wrapped in a
    // drawable that the item owns.
    juce::PopupMenu::Item makeItem (int id, const juce::String& text, juce::uint32 colour, bool enabled, const juce::Image& icon)
    {
        juce::PopupMenu::Item item (text);
        item.itemID = id;
        item.colour = juce::Colour (colour);
        item.isEnabled = enabled;

        auto drawable = std::make_unique<juce::DrawableImage>();
        drawable->setImage (icon);
        item.image = std::move (drawable);
        return item;
    }

    juce::String importFailureText (PresetImportResult result)
    {
        // Every result other than writeFailed is reported as an incompatible file.
        return result == PresetImportResult::writeFailed
                 ? TRANS ("File import failed. Please check the stability of the USB connection and ensure sufficient device storage.")
                 : TRANS ("The preset file is not compatible with your device.");
    }
}

//==============================================================================
juce::PopupMenu makeRowMenu (int numSelected)
{
    // Import, Copy, Paste and Rename need a single row; Export and Delete stay enabled for any
    // selection.
    const auto single = numSelected < 2;
    // A copySlot of -1 means nothing has been copied, so Paste stays disabled.
    const auto canPaste = single && PresetModel::getInstance()->copySlot != -1;

    juce::PopupMenu menu;
    menu.addItem (makeItem (importItem, TRANS ("Import"), 0xFFF2F2F2, single,   AMBER_IMAGE (importIcon)));
    menu.addItem (makeItem (exportItem, TRANS ("Export"), 0xFFF2F2F2, true,     AMBER_IMAGE (exportIcon)));
    menu.addItem (makeItem (copyItem,   TRANS ("Copy"),   0xFFF2F2F2, single,   AMBER_IMAGE (copyIcon)));
    menu.addItem (makeItem (pasteItem,  TRANS ("Paste"),  0xFFF2F2F2, canPaste, AMBER_IMAGE (pasteIcon)));
    menu.addItem (makeItem (renameItem, TRANS ("Rename"), 0xFFF2F2F2, single,   AMBER_IMAGE (renameIcon)));
    menu.addItem (makeItem (deleteItem, TRANS ("Delete"), 0xFFDE4545, true,     AMBER_IMAGE (deleteIcon)));
    return menu;
}

void showRowMenu (MVTreeView& tree, int position)
{
    auto menu = makeRowMenu (tree.getNumSelectedItems());

    // One look per menu, kept until the menu has gone: the menu window still paints with it
    // while the result is delivered, so it is released on a later turn.
    auto look = std::make_shared<PopupMenuLookAndFeel>();
    menu.setLookAndFeel (look.get());

    // The callback holds a safe pointer rather than the tree itself, and later steps check that
    // pointer for null.
    TreePointer pointer (&tree);
    menu.showMenuAsync (juce::PopupMenu::Options().withStandardItemHeight (40),
                        [pointer, position, look] (int result) mutable
                        {
                            juce::MessageManager::callAsync ([look] {});
                            handleMenuResult (pointer, position, result);
                        });
}

void handleMenuResult (TreePointer tree, int position, int result)
{
    // Every result, even a dismissed menu, first passes the device volume check.
    if (! checkDeviceVolume())
        return;

    switch (result)
    {
        case importItem:  importIntoRow (tree, position); break;
        case exportItem:  exportRow (tree, position); break;
        case copyItem:    copyRow (position); break;
        case pasteItem:   pasteIntoRow (tree, position); break;
        case renameItem:  renameRow (tree, position); break;
        case deleteItem:  clearSelectedRows (tree); break;
        default:          break;
    }
}

//==============================================================================
void importIntoRow (TreePointer tree, int position)
{
    FileChooserSeam::open ({}, {}, "*.preset",
                           juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                             | juce::FileBrowserComponent::useTreeView,
                           [tree, position] (const juce::Array<juce::File>& chosen)
                           {
                               // Only the first chosen file is used, and only if it still exists
                               // as a file.
                               if (! chosen.isEmpty() && chosen.getFirst().existsAsFile())
                                   importPreset (tree, position, chosen.getFirst());
                           });
}

void importPreset (TreePointer tree, int position, const juce::File& file)
{
    if (! checkDeviceAndBank())
        return;

    // The slot is looked up now, after the chooser has closed.
    const auto result = PresetModel::getInstance()->importPresetFile (slotAt (position), file);

    showResultAlert (TRANS ("Import Preset"),
                     result == PresetImportResult::imported ? TRANS ("Import success!")
                                                            : file.getFileName() + "\n" + importFailureText (result));

    // The tree is told of the import whatever the outcome.
    if (tree != nullptr && tree->onPresetImported != nullptr)
        tree->onPresetImported();

    repaintTree (tree);
}

void exportRow (TreePointer tree, int position)
{
    // With two or more rows selected, Export hands over to the tree's selection export and opens
    // no chooser here.
    if (tree != nullptr && tree->getNumSelectedItems() >= 2)
    {
        if (tree->onExportSelection != nullptr)
            tree->onExportSelection();

        return;
    }

    FileChooserSeam::open ({}, {}, "*.preset",
                           juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories
                             | juce::FileBrowserComponent::useTreeView | juce::FileBrowserComponent::warnAboutOverwriting,
                           [position] (const juce::Array<juce::File>& chosen)
                           {
                               if (! chosen.isEmpty())
                                   exportPreset (position, chosen.getFirst());
                           });
}

void exportPreset (int position, const juce::File& folder)
{
    // The records of a pedal that has gone are zeroes: they would be written as a hidden file.
    if (! checkDeviceAndBank() || ! checkExportFolder (folder, TRANS ("Export Preset")))
        return;

    const auto slot = slotAt (position);
    const auto name = PresetModel::getInstance()->copyRecord (slot).getNameText();

    if (hasForbiddenFileNameCharacter (name))
    {
        showResultAlert (TRANS ("Export Preset"), forbiddenFileNameMessage());
        return;
    }

    // The file is named after the preset: a preset called "Clean" is written to
    // <folder>/Clean.preset.
    auto destination = juce::File (folder.getFullPathName() + "/" + name + ".preset");

    if (PresetModel::getInstance()->exportPresetFile (slot, destination))
        showResultAlert (TRANS ("Export Preset"), TRANS ("Export success!"));
    else
        showResultAlert (TRANS ("Export Preset"), TRANS ("File export failed, please try again."));
}

void copyRow (int position)
{
    // Only the slot number is kept, so Paste copies whatever that slot holds when the paste
    // happens, not what it held at the copy.
    PresetModel::getInstance()->copySlot = slotAt (position);
}

void pasteIntoRow (TreePointer tree, int position)
{
    ConstVar::getInstance()->getMVAlertWindow (TRANS ("Copy Presets"), TRANS ("Are you sure to overwrite the selected preset?"),
                                               { TRANS ("Cancel"), TRANS ("OK") },
                                               [tree, position] (int button, bool)
                                               {
                                                   // Button 1 is OK, the second of the two labels.
                                                   if (button == 1)
                                                       pastePreset (tree, position);
                                               },
                                               false);
}

void pastePreset (TreePointer tree, int position)
{
    auto* store = PresetModel::getInstance();

    // A copySlot outside 0 to numSlots - 1, such as -1, pastes nothing.
    if (! juce::isPositiveAndBelow (store->copySlot, PresetModel::numSlots) || ! checkDeviceAndBank())
        return;

    // On failure the target keeps its old record and the connection error is shown.
    if (! replaceRecordAndSave (slotAt (position), store->copyRecord (store->copySlot)))
        showConnectionError();

    repaintTree (tree);
}

void renameRow (TreePointer tree, int position)
{
    const auto name = PresetModel::getInstance()->copyRecord (slotAt (position)).getNameText();

    IRRenameWindow::show (name, [tree, position] (juce::String newName)
    {
        renamePreset (tree, position, newName);
    });
}

void renamePreset (TreePointer tree, int position, const juce::String& newName)
{
    if (! checkDeviceAndBank())
        return;

    if (hasForbiddenFileNameCharacter (newName))
    {
        showResultAlert (TRANS ("Rename"), forbiddenFileNameMessage());
        return;
    }

    const auto slot = slotAt (position);
    auto record = PresetModel::getInstance()->copyRecord (slot);
    // Only the name field changes; the rest of the record is kept.
    PresetRecord::writeNameField (record.name, newName);

    if (! replaceRecordAndSave (slot, record))
        showConnectionError();

    repaintTree (tree);
}

void clearSelectedRows (TreePointer tree)
{
    ConstVar::getInstance()->getMVAlertWindow (TRANS ("Clear Presets"), TRANS ("Are you sure to clear the selected preset?"),
                                               { TRANS ("Cancel"), TRANS ("OK") },
                                               [tree] (int button, bool)
                                               {
                                                   // The tree is checked again because the dialog may
                                                   // outlive it.
                                                   if (button == 1 && tree != nullptr)
                                                       DeletePresetWindow::start (*tree);
                                               },
                                               false);
}

//==============================================================================
juce::Array<int> getSelectedPositions (const juce::TreeView& tree)
{
    juce::Array<int> positions;

    // Items are built in ascending position order, so the positions come out ascending, as
    // moveRows expects.
    if (auto* root = tree.getRootItem())
        for (int i = 0; i < root->getNumSubItems(); ++i)
            if (auto* item = dynamic_cast<MVValueTreeItem*> (root->getSubItem (i)))
                if (item->isSelected())
                    positions.add (item->row);

    return positions;
}

juce::Array<int> getShownPositions (const juce::TreeView& tree)
{
    juce::Array<int> positions;

    if (auto* root = tree.getRootItem())
        for (int i = 0; i < root->getNumSubItems(); ++i)
            if (auto* item = dynamic_cast<MVValueTreeItem*> (root->getSubItem (i)))
                positions.add (item->row);

    return positions;
}

void rebuildRows (juce::TreeView& tree)
{
    if (auto* root = dynamic_cast<MVValueTreeItem*> (tree.getRootItem()))
        root->refreshSubItems();
}

void dropRows (MVTreeView& tree, int target, bool droppedOnOwnRow)
{
    const auto positions = getSelectedPositions (tree);
    const auto clearSelection = [&tree] { tree.clearSelectedItems(); };

    if (! checkDeviceAndBank())
    {
        clearSelection();
        return;
    }

    // An empty selection, a drop on a dragged row, or a target past numSlots only clears the
    // selection.
    if (positions.isEmpty() || droppedOnOwnRow || target > PresetModel::numSlots)
    {
        clearSelection();
        return;
    }

    auto* store = PresetModel::getInstance();
    // The old order is kept so it can be restored if saving the new order fails.
    const auto previousOrder = store->presetOrder;
    // Openness is saved before the order changes and restored afterwards, whether or not the save
    // succeeds.
    const auto openness = tree.getOpennessState (true);

    store->presetOrder = PresetReorder::moveRows (previousOrder, positions, target);

    if (! store->savePresetOrder())
    {
        store->presetOrder = previousOrder;
        showConnectionError();
    }

    if (openness != nullptr)
        tree.restoreOpennessState (*openness, true);

    // -1 matches no row, so after a move no cell shows its menu button.
    ConstVar::getInstance()->currentPresetRow = -1;
    clearSelection();
    tree.repaint();

    // Under a search the rows that match are now at other positions. The rows are rebuilt once
    // the drop has returned: the item that received it is one of those rebuilt.
    auto* root = dynamic_cast<MVValueTreeItem*> (tree.getRootItem());

    // Without a filter every row already shows its own position, so no rebuild is needed.
    if (root != nullptr && root->filter.isNotEmpty())
        juce::MessageManager::callAsync ([pointer = TreePointer (&tree)]
        {
            if (pointer != nullptr)
                rebuildRows (*pointer);
        });
}

void dropFiles (MVTreeView& tree, int position, const juce::StringArray& files)
{
    if (! checkDeviceAndBank())
        return;

    const auto slot = slotAt (position);
    juce::String failure;

    // Every file goes into the same slot, so when several succeed the last one is what remains;
    // the loop stops at the first failure and leaves the earlier imports in place.
    for (const auto& path : files)
    {
        // Paths come from outside; one that is not absolute names no file here.
        const auto file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
        const auto result = file != juce::File() ? PresetModel::getInstance()->importPresetFile (slot, file)
                                                 : PresetImportResult::notCompatible;

        if (result != PresetImportResult::imported)
        {
            // The name for the message is taken from the raw path, which also works for a relative
            // path.
            failure = juce::File::createFileWithoutCheckingPath (path).getFileName() + "\n" + importFailureText (result);
            break;
        }
    }

    // Called even after a failure, since earlier files may already be in the slot.
    if (tree.onPresetImported != nullptr)
        tree.onPresetImported();

    tree.repaint();
    showResultAlert (TRANS ("Import Preset"), failure.isEmpty() ? TRANS ("Import success!") : failure);
}
}
