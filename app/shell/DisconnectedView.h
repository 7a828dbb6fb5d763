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
