#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The message an alert window shows (JUCE keeps it to itself). For tests. */
juce::String getAlertMessage (const juce::AlertWindow& alert);
