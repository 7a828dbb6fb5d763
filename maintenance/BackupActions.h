#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The firmware page's "Save Backup" and "Load Backup": the device check, the confirmation,
    then the progress window. Message thread. */
namespace BackupActions
{
    /** "Save Backup": onSaved runs after a successful backup (the page refreshes its date). */
    void saveBackupClicked (std::function<void()> onSaved);

    /** "Load Backup": nothing while loadBackupButton is disabled (itself or a parent); on
        "OK" the pedal's files are restored from the backup. */
    void loadBackupClicked (const juce::Component& loadBackupButton);
}
