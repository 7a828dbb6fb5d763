#pragma once

#include <juce_core/juce_core.h>

namespace platform
{

/** Widens file patterns so that they match every letter case: "*.hrir" becomes
    "*.hrir;*.hriR;...;*.HRIR" (every spelling, the given one first).

    Linux file systems, findChildFiles and the desktop's file choosers all match patterns
    case-sensitively, while files made on other systems often come with upper-case extensions.
    Several patterns may be given, separated by ';' or ','; the result separates them by ';'.
    An empty text, "*" and "*.*" are returned unchanged. */
juce::String anyCaseWildcard (const juce::String& patterns);

} // namespace platform
