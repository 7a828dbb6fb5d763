#pragma once

#include "maintenance/WebProgressWindow.h"

/**
    The first step of "Factory Reset" once a local copy of the factory data exists: asks the
    version web service for the factory data's version inside a progress window ("Resetting..."),
    so that nothing else (a backup, a restore) can start while the reply is awaited. Its
    completion goes on with FactoryReset::continueWithVersionReply. Made on the heap by start()
    and launched at once; it deletes itself when done. Stopped (at quit), it ends quietly.
*/
class FactoryVersionWindow : public WebProgressWindow
{
public:
    /** address: the whole request address of the version web API. */
    explicit FactoryVersionWindow (const juce::String& address);
    ~FactoryVersionWindow() override;

    /** Takes the address from the settings and launches a window. Message thread. */
    static void start();

    void run() override;
    void threadComplete (bool userPressedCancel) override;

private:
    const juce::String address;
    juce::String body;
};
