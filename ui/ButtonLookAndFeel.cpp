/*
 * Draws text buttons as filled rounded shapes and toggle buttons as a tick box plus label, all
 * text in the shared medium font. The toggle geometry comes from three static helpers that build
 * on each other (tick box, then label area, then required width), so drawToggleButton and callers
 * that size a toggle before it is shown use the same numbers.
 */
#include "ui/ButtonLookAndFeel.h"

#include "core/ConstVar.h"
#include "ui/SharedFonts.h"

#include <cmath>

void ButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                              const juce::Colour& backgroundColour, bool, bool)
{
    // One pixel less than the button in each direction, so a button of width or height 1 or less
    // draws nothing.
    const auto w = (float) button.getWidth() - 1.0f;
    const auto h = (float) button.getHeight() - 1.0f;

    if (w <= 0.0f || h <= 0.0f)
        return;

    juce::Path shape;
    shape.addRoundedRectangle (0.0f, 0.0f, w, h, 5.0f, 5.0f, true, true, true, true);
    g.setColour (backgroundColour);
    g.fillPath (shape);
}

juce::Font ButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return sharedfonts::medium();
}

juce::Rectangle<float> ButtonLookAndFeel::getTickBoxArea (float buttonHeight)
{
    // The box side is 0.825 × the height: for height 30, t = 24.75, giving the box (4, 2.625,
    // 24.75, 24.75), centred vertically.
    const auto t = (0.75f * buttonHeight) * 1.1f;
    return { 4.0f, (buttonHeight - t) * 0.5f, t, t };
}

juce::Rectangle<int> ButtonLookAndFeel::getToggleLabelArea (int buttonWidth, int buttonHeight)
{
    // std::nearbyint rounds a half to the even neighbour in the default rounding mode.
    const auto x = (int) std::nearbyint (getTickBoxArea ((float) buttonHeight).getWidth()) + 10;
    // For height 30, 24.75 rounds to 25, so x = 35. The width keeps 2 pixels free on the right and
    // never goes below 0.
    return { x, 0, juce::jmax (0, buttonWidth - x - 2), buttonHeight };
}

int ButtonLookAndFeel::getToggleWidthForText (const juce::String& text, int buttonHeight)
{
    const auto labelX = getToggleLabelArea (0, buttonHeight).getX();
    const auto textWidth = (int) std::ceil (sharedfonts::medium().getStringWidthFloat (text));

    // The label keeps 2 pixels free on its right; one more spares the text a squeeze by rounding.
    return labelX + textWidth + 3;
}

void ButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto box = getTickBoxArea ((float) button.getHeight());

    drawTickBox (g, button, box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                 button.getToggleState(), button.isEnabled(),
                 shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (sharedfonts::medium());

    // setOpacity changes the colour just chosen, so it has to follow setColour or the dimming
    // would be lost.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    g.drawFittedText (button.getButtonText(), getToggleLabelArea (button.getWidth(), button.getHeight()),
                      juce::Justification::centredLeft, 10, 0.0f);
}
