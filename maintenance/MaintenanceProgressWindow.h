#pragma once

#include "ui/StoreProgressWindow.h"

/**
    The common ground of the backup, restore and download windows: a store progress window in
    the program's progress look whose title band names the operation.
*/
class MaintenanceProgressWindow : public StoreProgressWindow
{
protected:
    /** titleText is shown as given (callers translate it). */
    explicit MaintenanceProgressWindow (const juce::String& titleText);
};
