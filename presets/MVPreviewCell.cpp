/*
 * Builds one preset row's overlay: a menu button drawn from one icon that forwards its clicks to
 * onMenu and is visible only while ConstVar's current preset row equals this row, a test made at
 * construction and again on every paint.
 */
#include "presets/MVPreviewCell.h"

#include "core/ConstVar.h"
#include "resources/BinaryData.h"

MVPreviewCell::MVPreviewCell (bool, int rowToShow)
    : row (rowToShow)
{
    const auto dots = AMBER_IMAGE (moreIcon);
    // The one icon serves every state, drawn at full opacity normally, 0.8 when hovered and 0.5
    // when pressed.
    menuButton.setImages (false, true, true,
                          dots, 1.0f, juce::Colour (0x00000000),
                          dots, 0.8f, juce::Colour (0x00000000),
                          dots, 0.5f, juce::Colour (0x00000000));
    menuButton.onClick = [this]
    {
        if (onMenu != nullptr)
            onMenu();
    };

    addChildComponent (menuButton);
    menuButton.setVisible (ConstVar::getInstance()->currentPresetRow == row);
}

MVPreviewCell::~MVPreviewCell() = default;

void MVPreviewCell::paint (juce::Graphics&)
{
    // The current row changes without the cells hearing of it; each repaint catches up.
    menuButton.setVisible (ConstVar::getInstance()->currentPresetRow == row);
}

void MVPreviewCell::resized()
{
    menuButton.setBounds (7, 0, 32, 42);
}
