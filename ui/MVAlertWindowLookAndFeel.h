#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The look of every message box and progress window: a dark body under a black band that
    carries `title`, orange outlined buttons ("Cancel" as a dark grey filled one), alert fonts
    at the shared sizes, and the progress bar as an orange-on-dark capsule (moving stripes
    while indeterminate) or, for a square bar, a spinner.

    The user names its alert window " " so that the window's own title line stays blank, sets
    `title`, attaches the look-and-feel and keeps it until the window is gone.
*/
class MVAlertWindowLookAndFeel : public juce::LookAndFeel_V4
{
public:
    MVAlertWindowLookAndFeel() = default;

    /** The text drawn in the title band; read at every paint. */
    juce::String title;

    //==============================================================================
    /** "Cancel" (as translated now): a dark grey filled box; others: an orange outline. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The button text centred at the medium size, orange (white at 0xb2 for "Cancel"). */
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The dark body, the black 40-pixel band with `title`, and the window's text. */
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;

    /** Bold, large size. */
    juce::Font getAlertWindowTitleFont() override;

    /** Plain, medium size. */
    juce::Font getAlertWindowMessageFont() override;

    /** A square bar becomes the spinner, any other the capsule. */
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height,
                          double progress, const juce::String& textToShow) override;

    /** The capsule: orange fill up to the progress, or moving stripes when it is outside 0…1. */
    void drawLinearProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height,
                                double progress, const juce::String& textToShow);

    /** The spinner: a ring with an arc that grows, shrinks and turns. */
    void drawCircularProgressBar (juce::Graphics&, juce::ProgressBar&, const juce::String& textToShow);

    //==============================================================================
    /** True when the button's text is the current translation of "Cancel". */
    static bool isCancelButton (const juce::Button&);

    /** Where the stripes of an indeterminate bar start at this millisecond count (0 … 2 × height − 1);
        0 for a bar of no height. */
    static int getStripeOffset (juce::uint32 milliseconds, int height);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MVAlertWindowLookAndFeel)
};
