#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The screen shown while no pedal is usable: the banner, the program's name, the maker and
    three texts saying that the pedal is being looked for. */
class DisconnectedView : public juce::Component
{
public:
    DisconnectedView() = default;

    void paint (juce::Graphics&) override;
    void resized() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisconnectedView)
};

/** The offset that centres the screens' 970 × 660 design in a size. */
juce::Point<int> designOrigin (juce::Rectangle<int> bounds);

/** A rectangle of that design, placed in bounds. */
juce::Rectangle<float> designPlace (juce::Rectangle<int> bounds, juce::Rectangle<int> inDesign);

/** What the waiting and the connected screens share, in the 970 × 660 design centred in bounds:
    the dark ground, the banner with a wordmark over it, the maker's logo at the foot and the
    screen's title under the banner. */
void paintScreenGround (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::Image& banner,
                        const juce::Image& wordmark, juce::Rectangle<int> wordmarkPlace,
                        juce::Colour titleColour, const juce::String& title, int titleY);
