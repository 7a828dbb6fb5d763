/*
 * Builds a list cell that owns an image tick box. A click flips the box's state and reports the
 * cell through onTickChanged, while setTicked changes the tick silently. Both setTicked and
 * resized put the box back at its fixed 18×18 bounds.
 */
#include "ui/MVPreviewIRListBoxViewCell.h"

#include "resources/BinaryData.h"

MVPreviewIRListBoxViewCell::MVPreviewIRListBoxViewCell()
{
    tickBox.offImage = AMBER_IMAGE (tickBoxEmpty);
    tickBox.onImage = AMBER_IMAGE (tickBoxTicked);
    tickBox.onClick = [this] { tickClicked(); };
    addAndMakeVisible (tickBox);
    // setTicked is used instead of setState alone so that the box also gets its bounds;
    // onTickChanged is not called here.
    setTicked (false);

    // Clicks outside the tick box go to the list row beneath.
    setInterceptsMouseClicks (false, true);
}

MVPreviewIRListBoxViewCell::~MVPreviewIRListBoxViewCell() = default;

void MVPreviewIRListBoxViewCell::setTicked (bool ticked)
{
    tickBox.setState (ticked);
    tickBox.setBounds (getTickBoxBounds());
}

void MVPreviewIRListBoxViewCell::resized()
{
    tickBox.setBounds (getTickBoxBounds());
}

void MVPreviewIRListBoxViewCell::tickClicked()
{
    tickBox.setState (! tickBox.state);

    // After a click, the box becomes a square 60% of the cell height (30 for a 50-pixel row) until
    // the next setTicked or resized restores the fixed bounds.
    const auto side = (int) ((float) getHeight() * 0.6f);
    tickBox.setSize (side, side);

    if (onTickChanged)
        onTickChanged (this);
}
