#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The application-wide look-and-feel. It decides the typeface of every font the program
    draws, whatever family the font asks for: bold fonts get the embedded Medium face, every
    other font the embedded Normal face. The faces cover Chinese and Latin text alike, which
    matters on Linux, where the framework has no per-character fallback. It also sizes the
    fonts of alert windows that have no look-and-feel of their own from ConstVar.

    The main component owns the one instance and installs it as the framework's default.
*/
class DefaultLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Makes the two typefaces from the embedded fonts: Normal first, then Medium. */
    DefaultLookAndFeel();
    ~DefaultLookAndFeel() override;

    /** Medium for a style name holding "Bold" as a whole word (any case), else Normal. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    /** Plain, ConstVar's large size. */
    juce::Font getAlertWindowTitleFont() override;

    /** Plain, ConstVar's medium size. */
    juce::Font getAlertWindowMessageFont() override;

    /** Plain, ConstVar's medium size. */
    juce::Font getAlertWindowFont() override;

    //==============================================================================
    /** Makes this the framework's default look-and-feel, sets the progress bar's orange and
        the scroll-bar thumb colour on it, and drops typefaces cached before it was installed. */
    void installAsDefault();

    /** True when a font of this style name is drawn with the Medium face. */
    static bool usesMediumTypeface (const juce::String& styleName);

    /** Returned for bold fonts. */
    juce::Typeface::Ptr mediumTypeface;

    /** Returned for every other font. */
    juce::Typeface::Ptr normalTypeface;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DefaultLookAndFeel)
};
