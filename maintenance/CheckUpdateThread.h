#pragma once

#include "maintenance/UrlFetch.h"

#include <juce_core/juce_core.h>

/**
    One update check: fetches the version web API's reply, adds its records to the
    VersionsManager and tells its listener, on this thread, that it has finished. A check that
    fails (no reply, not JSON, "code" other than 200) changes nothing and calls no listener.

    Request codes: 4098 for the automatic check after a load, 4099 for a "Check update" button.
*/
class CheckUpdateThread : public juce::Thread
{
public:
    /** The automatic check after each load of the pedal's data. */
    static constexpr int automaticCheck = 4098;

    /** The check of a "Check update" button. */
    static constexpr int buttonCheck = 4099;

    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Called on the check's thread when a check has succeeded; result is void. */
        virtual void checkUpdateFinishedWithResult (int requestCode, juce::var result) = 0;
    };

    /** address is the whole request address of the version web API (taken on the message
        thread, where the settings live). The creator calls startThread(). */
    CheckUpdateThread (Listener* listener, int requestCode, const juce::String& address);

    /** Cancels the request and waits for the thread to end. */
    ~CheckUpdateThread() override;

    /** Ends the request at once and keeps the listener from being called; returns without
        waiting. Any thread. */
    void cancel();

    void run() override;

    /** The version web API's request address from the settings. Message thread. */
    static juce::String getVersionApiAddress();

private:
    Listener* const listener;
    const int requestCode;
    const juce::String address;
    FetchCanceller canceller;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CheckUpdateThread)
};
