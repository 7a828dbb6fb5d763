#pragma once

#include "maintenance/MaintenanceProgressWindow.h"

/**
    "Loading..." (from the backup) or "Resetting..." (from the factory data): rewrites the
    pedal's "IRFiles" and "SYS" (DeviceBackup::restoreDeviceFiles). On success its alert's "OK"
    quits the program, which the user then starts again. Made on the heap and launched at
    once; it deletes itself when done.
*/
class FactoryResetProgressWindow : public MaintenanceProgressWindow
{
public:
    explicit FactoryResetProgressWindow (bool fromBackup);
    ~FactoryResetProgressWindow() override;

    void run() override;
    void threadComplete (bool userPressedCancel) override;

    /** Makes the window and launches it. */
    static void start (bool fromBackup);

    /** The folder the restore reads: the backup, or the factory data. */
    static juce::File getSourceFolder (bool fromBackup);

private:
    const bool fromBackup;
    bool success = false;
};
