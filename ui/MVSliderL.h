#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A slider that only shows a value the program sets: it ignores the mouse and the wheel,
    so the user can neither drag it nor trigger a change notification.
*/
class MVSliderL : public juce::Slider
{
public:
    MVSliderL() = default;

    /** Ignored. */
    void mouseMove (const juce::MouseEvent&) override {}
    /** Ignored. */
    void mouseExit (const juce::MouseEvent&) override {}
    /** Ignored. */
    void mouseDown (const juce::MouseEvent&) override {}
    /** Ignored. */
    void mouseUp (const juce::MouseEvent&) override {}
    /** Ignored. */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MVSliderL)
};
