#include "maintenance/RechoosableComboBox.h"

void RechoosableComboBox::showPopup()
{
    // The menu has taken its tick from the selection; with no selection while it is open, any
    // choice is a change and reaches onChange.
    selectedBeforeMenu = getSelectedId();
    juce::ComboBox::showPopup();
    setSelectedId (0, juce::dontSendNotification);
    startTimer (50);
}

void RechoosableComboBox::timerCallback()
{
    if (isPopupActive())
        return;

    stopTimer();

    // A choice was set as the menu closed; a menu dismissed without one gets the old selection back.
    if (getSelectedId() == 0)
        setSelectedId (selectedBeforeMenu, juce::dontSendNotification);
}
