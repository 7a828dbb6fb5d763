#pragma once

#include "maintenance/MaintenanceProgressWindow.h"
#include "maintenance/UrlFetch.h"

/**
    A maintenance progress window whose worker waits on the web (the factory data's version,
    its archive). What it fetches is a copy on this computer, never the pedal's files, so it
    may stop at any moment: its thread's stop cancels the request at once, and stopAll() stops
    every such window when the program quits. A stopped window ends quietly.
*/
class WebProgressWindow : public MaintenanceProgressWindow,
                          private juce::Thread::Listener
{
public:
    /** Stops every web progress window now open. Message thread. */
    static void stopAll();

    /** How many web progress windows exist. Message thread. */
    static int getNumOpen();

protected:
    /** titleText is shown as given (callers translate it). */
    explicit WebProgressWindow (const juce::String& titleText);
    ~WebProgressWindow() override;

    /** The worker fetches through this; the window's stop cancels it. */
    FetchCanceller canceller;

private:
    void exitSignalSent() override;

    JUCE_DECLARE_NON_COPYABLE (WebProgressWindow)
};
