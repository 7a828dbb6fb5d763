#pragma once

#include "maintenance/DeviceBackup.h"
#include "maintenance/MaintenanceProgressWindow.h"

#include <functional>

/**
    "Saving...": copies the pedal's files into the backup folder (DeviceBackup::saveBackup) and
    reports the outcome. Made on the heap and launched at once; it deletes itself when done.
*/
class SaveBackupProgressWindow : public MaintenanceProgressWindow
{
public:
    /** onSaved runs on the message thread after a successful backup (also one whose date could
        not be recorded), before its alert (the firmware page refreshes its date through it). */
    explicit SaveBackupProgressWindow (std::function<void()> onSaved);
    ~SaveBackupProgressWindow() override;

    void run() override;
    void threadComplete (bool userPressedCancel) override;

    /** Makes the window and launches it. */
    static void start (std::function<void()> onSaved);

private:
    std::function<void()> onSaved;
    const juce::String dateText;
    DeviceBackup::Saved saved = DeviceBackup::Saved::no;
};
