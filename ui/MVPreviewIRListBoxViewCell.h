#pragma once

#include "ui/MVImageButton.h"

#include <functional>

/**
    A row of the import and export dialogs' lists: a tick box at its left; the list model paints
    the row's number and name beneath it.
*/
class MVPreviewIRListBoxViewCell : public juce::Component
{
public:
    MVPreviewIRListBoxViewCell();
    ~MVPreviewIRListBoxViewCell() override;

    /** Called with the cell after a click has flipped its tick. */
    std::function<void (MVPreviewIRListBoxViewCell*)> onTickChanged;

    /** The tick box; its state is the tick. */
    MVImageButton tickBox;

    /** The list row the cell stands for. */
    int row = -1;

    /** Shows the tick (or none) without calling onTickChanged. */
    void setTicked (bool ticked);

    /** The tick. */
    bool isTicked() const noexcept   { return tickBox.state; }

    /** The tick box at (5, 6, 18, 18). */
    void resized() override;

    /** Where the tick box sits in a cell. */
    static juce::Rectangle<int> getTickBoxBounds()   { return { 5, 6, 18, 18 }; }

private:
    void tickClicked();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MVPreviewIRListBoxViewCell)
};
