#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The message an alert window shows (JUCE keeps it to itself), no-break spaces read as
    spaces. For tests. */
juce::String getAlertMessage (const juce::AlertWindow& alert);

/** The same for an alert that may not be there: nothing when it is not. For tests. */
juce::String messageOf (const juce::AlertWindow* alert);

/** The lines the alert window broke its message into, as shown (trimmed; no-break spaces read
    as spaces). For tests. */
juce::StringArray getAlertMessageLines (const juce::AlertWindow& alert);

/** The value an alert window's progress bar paints now (it follows its progress value on its
    own timer, rising gradually), or -2 when the window has no progress bar. For tests. */
double getAlertProgressShown (const juce::AlertWindow& alert);
