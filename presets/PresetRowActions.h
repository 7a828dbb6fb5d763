#pragma once

#include "presets/MVTreeView.h"

/**
    What the preset rows do on the pedal: the row menu and its six actions, the drop of rows
    (reorder) and the drop of files.

    Every step that runs later (a chooser, a confirmation, the rename dialog, a deferred
    rebuild) keeps the display position and a SafePointer to the tree, never a row item: the
    search and the clearing delete the row items while such a step may be waiting. A row's
    preset is looked up again (slot presetOrder[position]) when the step runs.
*/
namespace PresetRowActions
{
    using TreePointer = juce::Component::SafePointer<MVTreeView>;

    /** Menu item ids, in menu order. */
    enum MenuItem { importItem = 1, exportItem, copyItem, pasteItem, renameItem, deleteItem };

    /** The row menu for this many selected rows. */
    juce::PopupMenu makeRowMenu (int numSelected);

    /** Shows the row menu of the row at position, asynchronously; the result goes to
        handleMenuResult once the menu has closed. */
    void showRowMenu (MVTreeView& tree, int position);

    /** What the row menu does when it closes with result (0 for a dismissed menu): the device
        check first (its alert also for a dismissal), then the chosen action. */
    void handleMenuResult (TreePointer tree, int position, int result);

    /** The actions, each after its own chooser or confirmation. */
    void importIntoRow (TreePointer tree, int position);
    void exportRow (TreePointer tree, int position);
    void copyRow (int position);
    void pasteIntoRow (TreePointer tree, int position);
    void renameRow (TreePointer tree, int position);
    void clearSelectedRows (TreePointer tree);

    /** The completions, called by the choosers, confirmations and dialog above. */
    void importPreset (TreePointer tree, int position, const juce::File& file);
    void exportPreset (int position, const juce::File& folder);
    void pastePreset (TreePointer tree, int position);
    void renamePreset (TreePointer tree, int position, const juce::String& newName);

    //==============================================================================
    /** The display positions of the selected rows, in tree order. */
    juce::Array<int> getSelectedPositions (const juce::TreeView& tree);

    /** The display positions of the rows shown, in tree order. */
    juce::Array<int> getShownPositions (const juce::TreeView& tree);

    /** Rebuilds the rows with the search filter in force. */
    void rebuildRows (juce::TreeView& tree);

    /** Rows dropped at a display position (see PresetReorder): the device check, the new order
        written through the preset store, the selection cleared. */
    void dropRows (MVTreeView& tree, int target, bool droppedOnOwnRow);

    /** Files dropped on the row at position: each is imported into its slot in turn until one
        fails; the outcome is reported. */
    void dropFiles (MVTreeView& tree, int position, const juce::StringArray& files);
}
