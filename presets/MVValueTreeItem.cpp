/*
 * Builds and draws the preset rows. The root item creates one child item per node child whose
 * preset name passes the filter, and gives each child its unfiltered index as its display
 * position. Each row reads its record from the preset store through presetOrder whenever it
 * paints. It passes its menu and its drops to PresetRowActions along with that position. A plain
 * click sets ConstVar's current row, which the row cells read to decide whether to show their menu
 * button.
 */
#include "presets/MVValueTreeItem.h"

#include "core/ConstVar.h"
#include "presets/MVPreviewCell.h"
#include "presets/MVTreeView.h"
#include "presets/PresetReorder.h"
#include "presets/PresetRowActions.h"
#include "stores/PresetModel.h"

namespace
{
    // Shared by every item, and each constructor takes the next number, so the first item gets 1.
    std::atomic<int> serialCounter { 0 };

    // Maps a display position to its store slot through presetOrder and copies that slot's record,
    // so callers see the order as it is now.
    PresetRecord recordAt (int position)
    {
        auto* store = PresetModel::getInstance();
        return store->copyRecord (store->presetOrder[position]);
    }
}

MVValueTreeItem::MVValueTreeItem (const juce::ValueTree& node, juce::UndoManager& um, int rowToShow, const juce::String& filterText)
    : filter (filterText),
      row (rowToShow),
      tree (node),
      undoManager (um),
      serial (++serialCounter)
{
    tree.addListener (this);
}

MVValueTreeItem::~MVValueTreeItem()
{
    tree.removeListener (this);
}

int MVValueTreeItem::getSerialCount()
{
    return serialCounter.load();
}

bool MVValueTreeItem::mightContainSubItems()
{
    return tree.getNumChildren() > 0;
}

juce::String MVValueTreeItem::getUniqueName() const
{
    return tree["name"].toString();
}

void MVValueTreeItem::itemOpennessChanged (bool isNowOpen)
{
    // Opening builds the rows only when there are none yet, and closing drops them.
    if (isNowOpen && getNumSubItems() == 0)
        refreshSubItems();
    else
        clearSubItems();
}

MVTreeView* MVValueTreeItem::getPresetTree() const
{
    return dynamic_cast<MVTreeView*> (getOwnerView());
}

//==============================================================================
bool MVValueTreeItem::nameMatchesFilter (const juce::String& name, const juce::String& filterText)
{
    // Example: the filter "cle" matches "Clean" but not "Drive", and with an empty filter even an
    // unnamed preset is shown.
    return filterText.isEmpty() || (name.isNotEmpty() && name.containsIgnoreCase (filterText));
}

juce::String MVValueTreeItem::formatRowNumber (int position)
{
    // Position 0 gives "001" and 41 gives "042"; paddedLeft only pads, so a longer number is left
    // as it is.
    return juce::String (position + 1).paddedLeft ('0', 3);
}

juce::StringArray MVValueTreeItem::getRowTexts (int position, bool selected)
{
    const auto record = recordAt (position);
    juce::StringArray texts;
    texts.add (selected ? juce::String() : formatRowNumber (position));
    texts.add (record.getNameText());
    texts.add ("IR : " + record.getIRNameText());
    return texts;
}

void MVValueTreeItem::refreshSubItems()
{
    clearSubItems();

    // Each row keeps its unfiltered index, so its number survives a search: if only the third
    // preset matches, the one row shown has position 2 and reads "003".
    for (int i = 0; i < tree.getNumChildren(); ++i)
        if (nameMatchesFilter (recordAt (i).getNameText(), filter))
            addSubItem (new MVValueTreeItem (tree.getChild (i), undoManager, i, {}));
}

//==============================================================================
std::unique_ptr<juce::Component> MVValueTreeItem::createItemComponent()
{
    auto cell = std::make_unique<MVPreviewCell> (false, row);
    cell->onMenu = [this]
    {
        // The button opens the same menu as a right click, and a right click selects its row
        // first: without that, Delete would clear whatever else is selected.
        if (! isSelected())
            setSelected (true, true);

        getPopupMenu();
    };
    return cell;
}

void MVValueTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    juce::ignoreUnused (width, height);

    if (isSelected())
        g.fillAll (juce::Colour (0x33FFFFFF));

    // The number, name and IR text go in columns starting at x 10, 100 and 400, each 42 high to
    // fill the row.
    const auto texts = getRowTexts (row, isSelected());
    g.setFont (ConstVar::getInstance()->mediumFontSize);
    g.setColour (juce::Colour (0xFFFFFFFF));
    g.drawText (texts[0], 10, 0, 70, 42, juce::Justification::centredLeft, true);
    g.drawText (texts[1], 100, 0, 280, 42, juce::Justification::centredLeft, true);
    g.drawText (texts[2], 400, 0, 260, 42, juce::Justification::centredLeft, true);
}

void MVValueTreeItem::itemClicked (const juce::MouseEvent& e)
{
    // Modified clicks only change the selection: they neither move the current row nor open the
    // menu.
    if (e.mods.isShiftDown() || e.mods.isCtrlDown() || e.mods.isCommandDown())
        return;

    auto* constVar = ConstVar::getInstance();

    if (e.mods.isRightButtonDown() || e.mods.isPopupMenu())
    {
        int numSelected = 0;

        if (auto* view = getOwnerView())
            for (int i = 0; i < view->getNumSelectedItems(); ++i)
                if (dynamic_cast<MVValueTreeItem*> (view->getSelectedItem (i)) != nullptr)
                    ++numSelected;

        // With two or more rows selected, the current row is left as it was, so a right click
        // inside the selection does not move the menu button.
        if (numSelected < 2)
            constVar->currentPresetRow = row;

        // The cells recheck the current row only when they are painted, so the whole view is
        // repainted.
        if (auto* view = getOwnerView())
            view->repaint();

        getPopupMenu();
        return;
    }

    constVar->currentPresetRow = row;

    if (auto* view = getOwnerView())
        view->repaint();
}

void MVValueTreeItem::getPopupMenu()
{
    if (auto* view = getPresetTree())
        PresetRowActions::showRowMenu (*view, row);
}

//==============================================================================
juce::var MVValueTreeItem::getDragSourceDescription()
{
    // Only a selected row offers a drag description; the others return an empty string.
    return isSelected() ? juce::var ("Drag Demo") : juce::var (juce::String());
}

bool MVValueTreeItem::isInterestedInFileDrag (const juce::StringArray&)
{
    // A drop between rows or below the last row reaches the root, which stands for no preset.
    return ! isRoot();
}

void MVValueTreeItem::filesDropped (const juce::StringArray& files, int)
{
    // Dropped files are imported into this row's slot.
    if (auto* view = getPresetTree(); view != nullptr && ! isRoot())
        PresetRowActions::dropFiles (*view, row, files);
}

void MVValueTreeItem::itemDropped (const juce::DragAndDropTarget::SourceDetails&, int insertIndex)
{
    auto* view = getPresetTree();

    if (view == nullptr)
        return;

    // A drop between rows lands on the root, whose insert index is turned into a display position.
    // A drop on a row targets that row, and a drop on a selected row counts as a drop onto the
    // dragged rows themselves, which only clears the selection.
    if (isRoot())
        PresetRowActions::dropRows (*view, PresetReorder::targetForInsertIndex (PresetRowActions::getShownPositions (*view), insertIndex), false);
    else
        PresetRowActions::dropRows (*view, row, isSelected());
}

//==============================================================================
// The rows follow the preset store, not the nodes: the nodes only give the row count and the
// unique names, and nothing changes them.
void MVValueTreeItem::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)   { repaintItem(); }
// Any change to the node's children makes the tree lay out its items again.
void MVValueTreeItem::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&)               { treeHasChanged(); }
void MVValueTreeItem::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int)        { treeHasChanged(); }
void MVValueTreeItem::valueTreeChildOrderChanged (juce::ValueTree&, int, int)                { treeHasChanged(); }
