#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The message an alert window shows (JUCE keeps it to itself). For tests. */
juce::String getAlertMessage (const juce::AlertWindow& alert);

/** The value an alert window's progress bar paints now (it follows its progress value on its
    own timer, rising gradually), or -2 when the window has no progress bar. For tests. */
double getAlertProgressShown (const juce::AlertWindow& alert);
