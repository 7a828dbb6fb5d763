#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The look of a dialog's confirming button ("Export", "Import"): an orange rounded outline
    with no fill, faded when the button is disabled. Nothing blue is drawn.
*/
class BlueBorderButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    BlueBorderButtonLookAndFeel() = default;

    /** Outlines (1, 1, width − 2, height − 2) in orange, corners of 5; the colour given and the
        highlight and pressed flags are ignored. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** A plain font at the shared medium size. */
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BlueBorderButtonLookAndFeel)
};
