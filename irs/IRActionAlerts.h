#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The alerts of the IR file actions, through the program's alert helper. */
namespace IRActionAlerts
{
    /** The question of an IR import whose chosen ready IR the pedal holds already: "Import IR",
        the conflicting file's name and the question, "Cancel" and "OK", and the "Don't show this
        again" box when offered. answer receives OK (true) or Cancel and the box's state. */
    void askToReplace (const juce::File& conflicting, bool offerDontAskAgain, std::function<void (bool, bool)> answer);

    /** "Delete IR" / "Are you sure to delete the selected IR?" with "Cancel" and "OK"; onOK runs
        after "OK" only. */
    void confirmDelete (std::function<void()> onOK);
}
