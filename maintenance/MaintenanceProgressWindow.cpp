/*
 * Passes the title through `makeLook` to set up the base progress window.
 */
#include "maintenance/MaintenanceProgressWindow.h"

MaintenanceProgressWindow::MaintenanceProgressWindow (const juce::String& titleText)
    : StoreProgressWindow (makeLook (titleText))
{
}
