#pragma once

#include "maintenance/UpdateCheckRunner.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Runs the update check of a "Check update" button (the software page's or the firmware
    page's) off the message thread and turns its result into an alert that offers the maker's
    download page. A failed check shows nothing; a click while a check runs is ignored.
*/
class CheckUpdate : public juce::Component,
                    public CheckUpdateThread::Listener
{
public:
    /** isSoftware: the software check (else the firmware check). */
    explicit CheckUpdate (bool isSoftware);

    /** Cancels a running check and waits for it. */
    ~CheckUpdate() override;

    /** Starts a check, unless one is running. Message thread. */
    void start();

    /** True while a check runs. */
    bool isChecking()   { return runner.isChecking(); }

    void checkUpdateFinishedWithResult (int requestCode, juce::var result) override;

    /** The alert for a check's result: "This is the latest version", or the version found with
        "Download Now" opening the download page. Message thread. */
    static void showResult (bool isSoftware, bool newer, const juce::String& version);

    const bool isSoftware;

private:
    UpdateCheckRunner runner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CheckUpdate)
};
