#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A busy indicator: a dark veil over its whole area with twelve spokes in the middle, one of
    them highlighted, stepping one twelfth of a turn clockwise every 200 ms. The timer runs
    from construction to destruction; the owner shows and hides it.
*/
class LoadingSpinner : public juce::Component,
                       private juce::Timer
{
public:
    LoadingSpinner();
    ~LoadingSpinner() override;

    /** The veil and the spokes. */
    void paint (juce::Graphics&) override;

    /** Nothing to lay out. */
    void resized() override {}

    /** Moves to the next spoke and repaints; the timer calls it every 200 ms. */
    void timerCallback() override;

    /** The highlighted spoke, 0 … 11; 0 points right. */
    int frame = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoadingSpinner)
};
