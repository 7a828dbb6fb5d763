#pragma once

#include "ui/MVImageButton.h"

#include <functional>

/**
    The component laid over a preset row: it carries the row's menu button, which is shown
    only on the current row (ConstVar::currentPresetRow), in the place of the row number.
    Everything else of the row is painted by its tree item, and clicks outside the button go
    to the tree's own mouse handling.
*/
class MVPreviewCell : public juce::Component
{
public:
    /** The flag has no effect on the cell. */
    MVPreviewCell (bool, int row);
    ~MVPreviewCell() override;

    /** Shows the menu button exactly when this row is the current row. */
    void paint (juce::Graphics&) override;

    /** The button at (7, 0, 32, 42). */
    void resized() override;

    /** The display position of the row. */
    const int row;

    /** The three dots. */
    MVImageButton menuButton;

    /** Called when the menu button is clicked. */
    std::function<void()> onMenu;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MVPreviewCell)
};
