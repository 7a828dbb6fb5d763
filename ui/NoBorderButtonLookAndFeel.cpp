/*
 * Gives text buttons no background and draws their text left-aligned in translucent white at the
 * shared medium font, fainter while pressed.
 */
#include "ui/NoBorderButtonLookAndFeel.h"

#include "ui/SharedFonts.h"

void NoBorderButtonLookAndFeel::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
}

juce::Font NoBorderButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return sharedfonts::medium();
}

void NoBorderButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool,
                                                bool shouldDrawButtonAsDown)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (juce::Colour (shouldDrawButtonAsDown ? 0x33ffffff : 0xb2ffffff));
    // The text fills the whole button and may wrap onto at most two lines.
    g.drawFittedText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(),
                      juce::Justification::centredLeft, 2, 0.0f);
}
