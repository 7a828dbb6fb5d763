#pragma once

#include "ui/MVAlertWindowLookAndFeel.h"
#include "ui/StoreProgressWindow.h"

/**
    The common ground of the backup, restore and download windows: a store progress window
    drawn with its own alert look whose title band names the operation.
*/
class MaintenanceProgressWindow : public StoreProgressWindow
{
protected:
    /** titleText is shown translated. */
    explicit MaintenanceProgressWindow (const juce::String& titleText);

    /** Shows a result alert with the one button "OK"; onOk, when set, runs on its press. */
    static void showResult (const juce::String& title, const juce::String& message,
                            std::function<void()> onOk = nullptr);

private:
    static std::unique_ptr<juce::LookAndFeel> makeLook (const juce::String& titleText);
};
