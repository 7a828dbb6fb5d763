#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The ordinary button look of the program's pages and dialogs: text buttons filled as rounded
    rectangles in the colour the button asks for, button text at the shared medium size, and
    toggle buttons as a tick box followed by their label.

    Users create their own instance and keep it while the buttons using it exist.
*/
class ButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ButtonLookAndFeel() = default;

    /** Fills (0, 0, width − 1, height − 1) with corners of 5 in the colour given; highlighted,
        pressed and disabled buttons look the same. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** A plain font at the shared medium size. */
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    /** A tick box of 0.825 × the height at x = 4, then the label, dimmed when disabled. */
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    //==============================================================================
    /** Where drawToggleButton puts the tick box of a toggle button of this height. */
    static juce::Rectangle<float> getTickBoxArea (float buttonHeight);

    /** Where drawToggleButton puts the label of a toggle button of this size. */
    static juce::Rectangle<int> getToggleLabelArea (int buttonWidth, int buttonHeight);

    /** The width a toggle button of this height needs for drawToggleButton to show its text
        whole (not squeezed) at the current medium size. */
    static int getToggleWidthForText (const juce::String& text, int buttonHeight);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonLookAndFeel)
};
