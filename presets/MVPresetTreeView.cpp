/*
 * Hosts the multi-select preset tree under a hidden root whose children are the rows. A new search
 * text swaps in a new root built on the same value tree, while refreshRows only tells the rows to
 * lay out again.
 */
#include "presets/MVPresetTreeView.h"

#include "presets/MVPresetView.h"

MVPresetTreeView::MVPresetTreeView()
{
    addAndMakeVisible (treeView);
    treeView.setDefaultOpenness (true);
    treeView.setMultiSelectEnabled (true);
    treeView.setRootItemVisible (false);
    treeView.setIndentSize (0);
    treeView.setOpenCloseButtonsVisible (false);
    treeView.setColour (juce::TreeView::backgroundColourId, juce::Colour (0x00000000));

    setFilter ({});
}

MVPresetTreeView::~MVPresetTreeView()
{
    treeView.setRootItem (nullptr);
}

void MVPresetTreeView::setFilter (const juce::String& filter)
{
    // The tree lets go of the old root before the unique_ptr deletes it, so it never holds a
    // deleted item.
    treeView.setRootItem (nullptr);
    rootItem = std::make_unique<MVValueTreeItem> (rootTree, undoManager, 0, filter);
    treeView.setRootItem (rootItem.get());
}

juce::String MVPresetTreeView::getFilter() const
{
    return rootItem != nullptr ? rootItem->filter : juce::String();
}

void MVPresetTreeView::refreshRows()
{
    if (rootItem == nullptr)
        return;

    for (int i = 0; i < rootItem->getNumSubItems(); ++i)
        rootItem->getSubItem (i)->treeHasChanged();

    treeView.repaint();
}

void MVPresetTreeView::resized()
{
    // Margins of 8 pixels, plus 4 more off the bottom: a component 300 high gives a tree 280 high
    // at y 8.
    const auto height = juce::jmax (0, getHeight() - 16);
    treeView.setBounds (8, 8, juce::jmax (0, getWidth() - 16), juce::jmax (0, height - 4));
}
