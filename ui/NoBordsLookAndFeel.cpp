/*
 * Restyles buttons, text editors, combo boxes, slider value boxes and filename components with
 * flat fills and no borders. Combo-box menu items go through the shared popup-menu helper in its
 * combo variant, which reads colours and the menu font from this object. The combo box is a
 * translucent rounded box with a chevron whose colour comes from the box's outline colour and
 * enabled state. Its text label is placed and given a font by positionComboBoxText through
 * getComboBoxFont.
 */
#include "ui/NoBordsLookAndFeel.h"

#include "ui/PopupMenuItemDrawing.h"
#include "ui/SharedFonts.h"

void NoBordsLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                               const juce::Colour& backgroundColour, bool, bool)
{
    // One pixel is left unpainted at the right and bottom edges; a button 1 pixel wide or tall
    // gets no fill.
    const auto w = button.getWidth() - 1;
    const auto h = button.getHeight() - 1;

    if (w > 0 && h > 0)
    {
        g.setColour (backgroundColour);
        g.fillRect (0, 0, w, h);
    }
}

void NoBordsLookAndFeel::fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor&)
{
}

void NoBordsLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                            bool hasSubMenu, const juce::String& text,
                                            const juce::String& shortcutKeyText,
                                            const juce::Drawable* icon, const juce::Colour* textColour)
{
    // Passing *this lets the helper read this look-and-feel's menu colours and popup-menu font.
    popupmenuitem::draw (popupmenuitem::Variant::comboBoxMenu, *this, g, area, isSeparator, isActive, isHighlighted,
                         isTicked, hasSubMenu, text, shortcutKeyText, icon, textColour);
}

void NoBordsLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                       juce::ComboBox& box)
{
    juce::Path shape;
    // All four corners are rounded with radius 5 over the whole box.
    shape.addRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 5.0f, 5.0f, true, true, true, true);
    g.setColour (juce::Colour (0x33ffffff));
    g.fillPath (shape);

    // The chevron is a V 12 pixels wide and 5 deep with its tip 20 pixels from the right edge; for
    // height 30 it runs from (w − 26, 13) to (w − 20, 18) and back up to (w − 14, 13).
    const auto c = height / 2;
    juce::Path chevron;
    chevron.startNewSubPath ((float) (width - 26), (float) (c - 2));
    chevron.lineTo ((float) (width - 20), (float) (c + 3));
    chevron.lineTo ((float) (width - 14), (float) (c - 2));

    // Only the alpha depends on the box's state: 0xe6 when enabled and 0x33 when disabled.
    g.setColour (box.findColour (juce::ComboBox::outlineColourId).withAlpha ((juce::uint8) (box.isEnabled() ? 0xe6 : 0x33)));
    g.strokePath (chevron, juce::PathStrokeType (2.0f));
}

juce::Font NoBordsLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return sharedfonts::medium();
}

void NoBordsLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label is inset 1 pixel at the top and bottom and stops 10 pixels short of the right
    // edge.
    label.setBounds (0, 1, box.getWidth() - 10, box.getHeight() - 2);
    // Setting the label's font here makes the shown text use the same medium font as
    // getComboBoxFont.
    label.setFont (getComboBoxFont (box));
}

juce::Label* NoBordsLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    label->setColour (juce::Label::outlineColourId, juce::Colour (0x00ffffff));
    label->setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (0x00ffffff));
    label->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    // The background here is opaque black, unlike the transparent one in
    // MVLinearSliderLookAndFeel's value box.
    label->setColour (juce::Label::backgroundColourId, juce::Colour (0xff000000));
    return label;
}

void NoBordsLookAndFeel::layoutFilenameComponent (juce::FilenameComponent& box, juce::ComboBox* filenameBox,
                                                  juce::Button* browseButton)
{
    const auto w = box.getWidth();
    const auto h = box.getHeight();

    // Either child may be null and is then skipped; the browse button is an h × h square at the
    // right, and the name box takes the width to its left.
    if (filenameBox != nullptr)
        filenameBox->setBounds (0, 0, w - h, h);

    if (browseButton != nullptr)
        browseButton->setBounds (w - h, 0, h, h);
}
