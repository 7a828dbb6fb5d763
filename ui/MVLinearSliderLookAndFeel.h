#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The look of the firmware-update progress slider and of the IR page's scroll bar: a dark
    capsule track (an embedded image) with an orange fill up to the value, labels at the
    medium size, a value box with white text on nothing, and scroll bars as a thin orange line
    with a grey outlined thumb.
*/
class MVLinearSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    MVLinearSliderLookAndFeel() = default;

    /** An orange line across the middle and the thumb as a grey outline. */
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;

    /** A plain font at the shared medium size. */
    juce::Font getLabelFont (juce::Label&) override;

    /** The track image and the orange fill; only for linear horizontal sliders. */
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

    /** The base's value box with white text, no outline and no background. */
    juce::Label* createSliderTextBox (juce::Slider&) override;

    //==============================================================================
    /** The width of the orange fill for a track of this width at this position; never
        negative, 0 for a track of no width. */
    static int getFillWidth (int x, int width, float sliderPos);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MVLinearSliderLookAndFeel)
};
