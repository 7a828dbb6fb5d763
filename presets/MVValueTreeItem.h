#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MVTreeView;

/**
    An item of the preset tree: the invisible root (which holds the search filter and builds
    the rows) or one preset row.

    A row stands for a display position, not for a preset: what it shows and changes is the
    record in slot presetOrder[row] of the preset store, read when it is needed, so a reorder
    changes what the rows show without rebuilding them.

    The row menu's asynchronous steps (choosers, confirmations, the rename dialog) never keep a
    pointer to the item, which the search and the clearing delete at any moment: they keep the
    display position and a SafePointer to the tree (PresetRowActions).
*/
class MVValueTreeItem : public juce::TreeViewItem,
                        private juce::ValueTree::Listener
{
public:
    MVValueTreeItem (const juce::ValueTree& tree, juce::UndoManager& undoManager, int row, const juce::String& filter);
    ~MVValueTreeItem() override;

    //==============================================================================
    bool mightContainSubItems() override;
    juce::String getUniqueName() const override;
    void itemOpennessChanged (bool isNowOpen) override;
    int getItemHeight() const override                          { return 42; }
    std::unique_ptr<juce::Component> createItemComponent() override;
    void paintItem (juce::Graphics&, int width, int height) override;
    bool customComponentUsesTreeViewMouseHandler() const override   { return true; }
    void itemClicked (const juce::MouseEvent&) override;
    void itemDoubleClicked (const juce::MouseEvent&) override   {}
    juce::var getDragSourceDescription() override;
    bool isInterestedInFileDrag (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray& files, int insertIndex) override;
    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails&) override   { return true; }
    void itemDropped (const juce::DragAndDropTarget::SourceDetails&, int insertIndex) override;

    //==============================================================================
    /** On the root: builds the rows whose preset name matches the filter. */
    void refreshSubItems();

    /** Opens the row menu for this row. */
    void getPopupMenu();

    /** True for the invisible root. */
    bool isRoot() const                                         { return tree.getNumChildren() > 0; }

    /** The tree this item is in, or null. */
    MVTreeView* getPresetTree() const;

    //==============================================================================
    /** The search text; set on the root only. */
    const juce::String filter;

    /** The display position, 0 to 199; 0 for the root. */
    const int row;

    /** The "Item" node the item stands for. */
    juce::ValueTree tree;

    /** The tree component's undo manager. */
    juce::UndoManager& undoManager;

    /** The item's serial number, from a process-wide counter. */
    const int serial;

    /** The number of serial numbers handed out so far. */
    static int getSerialCount();

    //==============================================================================
    /** Whether a preset name is shown under a filter: an empty filter shows every row, an
        empty name never matches a filter; case is ignored. */
    static bool nameMatchesFilter (const juce::String& name, const juce::String& filter);

    /** The text of a row number: position + 1 in three digits. */
    static juce::String formatRowNumber (int position);

    /** What a row paints: its number (left out while selected), the preset name and
        "IR : " with the IR name. */
    static juce::StringArray getRowTexts (int position, bool selected);

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override;
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MVValueTreeItem)
};
