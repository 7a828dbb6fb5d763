#pragma once

#include "presets/MVPresetView.h"
#include "presets/MVTreeView.h"
#include "presets/MVValueTreeItem.h"

#include <memory>

/**
    The component that holds the preset tree and its invisible root. The rows are rebuilt by
    replacing the root (a new search text) or by the root's refreshSubItems (after a clearing).
*/
class MVPresetTreeView : public juce::Component,
                         public juce::DragAndDropContainer
{
public:
    MVPresetTreeView();
    ~MVPresetTreeView() override;

    /** Replaces the root by one that shows the rows matching filter. */
    void setFilter (const juce::String& filter);

    /** The filter of the root in use. */
    juce::String getFilter() const;

    /** Tells every row shown that the tree changed, so that it lays out and repaints them. */
    void refreshRows();

    void resized() override;

    /** The tree. */
    MVTreeView treeView;

    /** Handed to every item; nothing records into it. */
    juce::UndoManager undoManager;

private:
    // The nodes only count the rows and name them; every root is built on the same ones.
    const juce::ValueTree rootTree { MVPresetView::createRootValueTree() };
    std::unique_ptr<MVValueTreeItem> rootItem;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MVPresetTreeView)
};
