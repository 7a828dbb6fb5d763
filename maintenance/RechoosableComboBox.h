#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A combo box whose onChange also runs when the user chooses the item that is already
    selected (JUCE's own stays silent then): the software page stores a choice again and asks
    for a restart whatever was chosen.
*/
class RechoosableComboBox : public juce::ComboBox,
                            private juce::Timer
{
public:
    RechoosableComboBox() = default;

    void showPopup() override;

private:
    void timerCallback() override;

    int selectedBeforeMenu = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RechoosableComboBox)
};
