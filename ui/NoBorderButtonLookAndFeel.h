#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The look of the IR page's sort headers: text only, no background or border, dimmed while
    the mouse is pressed on it.
*/
class NoBorderButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    NoBorderButtonLookAndFeel() = default;

    /** Draws nothing. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** A plain font at the shared medium size. */
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    /** The text left-aligned in white at 0xB2 (0x33 while pressed). */
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoBorderButtonLookAndFeel)
};
