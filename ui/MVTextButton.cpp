/*
 * Paints a text button itself. The look-and-feel supplies only the background, and this code then
 * draws the label at the shared medium font size, either centred alone or after an icon, followed
 * by an optional red dot. setIcon switches the button to the icon layout for good. The dot's
 * position scales with the button's width.
 */
#include "ui/MVTextButton.h"

#include "core/ConstVar.h"

MVTextButton::MVTextButton (const juce::String& text)
    : juce::TextButton (text),
      label (text)
{
}

void MVTextButton::setIcon (const juce::Image& image)
{
    icon = image;
    textOnly = false;
}

juce::Rectangle<float> MVTextButton::getNewMarkArea (int width, int height)
{
    // The dot's left edge is at width / 1.3, and height / 2 − 4 centres its 8 pixels vertically;
    // for a 130×40 button it sits at (100, 16).
    return { (float) ((double) width / 1.3), (float) (height / 2 - 4), 8.0f, 8.0f };
}

void MVTextButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto w = getWidth();
    const auto h = getHeight();

    const auto background = findColour (getToggleState() ? buttonOnColourId : buttonColourId);
    getLookAndFeel().drawButtonBackground (g, *this, background, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (findColour (textColourOnId));

    // Toggle buttons that are off use the off text colour; every other case uses the on colour.
    if (getClickingTogglesState() && ! getToggleState())
        g.setColour (findColour (textColourOffId));

    // Buttons that do not toggle draw at half opacity while held down.
    if (getState() == buttonDown && ! getClickingTogglesState())
        g.setOpacity (0.5f);

    auto font = g.getCurrentFont();
    font.setHeight (ConstVar::getInstance()->mediumFontSize);
    g.setFont (font);

    // Disabled buttons use 0.2 opacity instead, overriding the pressed value.
    if (! isEnabled())
        g.setOpacity (0.2f);

    if (textOnly)
    {
        g.drawText (label, 0, 0, w, h, juce::Justification::centred, true);
    }
    else
    {
        g.drawText (label, getIconLabelArea (w, h), juce::Justification::centredLeft, true);

        if (icon.isValid())
        {
            const auto area = getIconArea();
            g.drawImage (icon, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                         0, 0, icon.getWidth(), icon.getHeight());
        }
    }

    if (showNewMark)
    {
        g.setColour (juce::Colour (0xffde4545));
        g.fillEllipse (getNewMarkArea (w, h));
    }
}
