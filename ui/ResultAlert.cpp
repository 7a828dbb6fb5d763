/*
 * Shows an alert with only an OK button through ConstVar's alert helper, wrapping the optional
 * onOk in the helper's button callback.
 */
#include "ui/ResultAlert.h"

#include "core/ConstVar.h"

void showResultAlert (const juce::String& title, const juce::String& message, std::function<void()> onOk)
{
    std::function<void (int, bool)> answered;

    // With no onOk the callback stays empty; otherwise onOk runs only for button index 0, the
    // single OK button.
    if (onOk != nullptr)
        answered = [onOk] (int button, bool)
        {
            if (button == 0)
                onOk();
        };

    ConstVar::getInstance()->getMVAlertWindow (title, message, { TRANS ("OK") }, std::move (answered), false);
}
