#include "maintenance/MaintenanceProgressWindow.h"

#include "core/ConstVar.h"

MaintenanceProgressWindow::MaintenanceProgressWindow (const juce::String& titleText)
    : StoreProgressWindow (makeLook (titleText))
{
}

std::unique_ptr<juce::LookAndFeel> MaintenanceProgressWindow::makeLook (const juce::String& titleText)
{
    auto look = std::make_unique<MVAlertWindowLookAndFeel>();
    look->title = juce::translate (titleText);
    return look;
}

void MaintenanceProgressWindow::showResult (const juce::String& title, const juce::String& message,
                                            std::function<void()> onOk)
{
    ConstVar::getInstance()->getMVAlertWindow (juce::translate (title), juce::translate (message), { juce::translate ("OK") },
                                               [onOk] (int button, bool)
                                               {
                                                   if (button == 0 && onOk != nullptr)
                                                       onOk();
                                               },
                                               false);
}
