#include "maintenance/MaintenanceProgressWindow.h"

#include "core/ConstVar.h"

MaintenanceProgressWindow::MaintenanceProgressWindow (const juce::String& titleText)
    : StoreProgressWindow (makeLook (titleText))
{
}

void MaintenanceProgressWindow::showResult (const juce::String& title, const juce::String& message,
                                            std::function<void()> onOk)
{
    ConstVar::getInstance()->getMVAlertWindow (title, message, { TRANS ("OK") },
                                               [onOk] (int button, bool)
                                               {
                                                   if (button == 0 && onOk != nullptr)
                                                       onOk();
                                               },
                                               false);
}
