#pragma once

#include "maintenance/CheckUpdateThread.h"

/**
    Owns update checks: starts them, deletes those that have finished, and, when it is
    destroyed or told to, cancels the rest and waits for them, so that no check calls a
    listener or fills the versions list after their owner has gone (at shutdown too).

    Message thread. Whoever owns the listener owns the runner and destroys it first.
*/
class UpdateCheckRunner
{
public:
    UpdateCheckRunner() = default;

    /** Cancels every running check and waits for it. */
    ~UpdateCheckRunner();

    /** Starts a check against the version web API of the settings. */
    void startCheck (CheckUpdateThread::Listener* listener, int requestCode);

    /** Starts a check against the given request address. */
    void startCheck (CheckUpdateThread::Listener* listener, int requestCode, const juce::String& address);

    /** True while a check started here is still running. */
    bool isChecking();

    /** Cancels every running check and waits for it; returns at once for checks that wait on
        a silent server. */
    void cancelAll();

private:
    void deleteFinished();

    juce::OwnedArray<CheckUpdateThread> checks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateCheckRunner)
};
