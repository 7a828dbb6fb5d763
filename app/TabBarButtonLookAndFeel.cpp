/*
 * Draws the group tabs' underline and supplies their bold font. The large size is read from
 * ConstVar on each call, so a font-size shift takes effect.
 */
#include "app/TabBarButtonLookAndFeel.h"

#include "core/ConstVar.h"

void TabBarButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                    const juce::Colour& backgroundColour, bool, bool)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();

    // Buttons 1 pixel wide or high, or smaller, get no line.
    if (w - 1.0f > 0.0f && h - 1.0f > 0.0f)
    {
        g.setColour (backgroundColour);
        g.drawLine (0.0f, h - 1.0f, w - 1.0f, h - 1.0f, 2.0f);
    }
}

juce::Font TabBarButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return juce::Font (ConstVar::getInstance()->largeFontSize, juce::Font::bold);
}
