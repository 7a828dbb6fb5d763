#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the main page's two group tabs ("Manage", "Setting"): no background, an
    underline in the button's colour along the bottom edge, bold text at the large size. */
class TabBarButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
};
