#pragma once

#include <functional>

/** Asks the application to quit as the user would: systemRequestedQuit of the running
    application (which tells the pedal, then ends the message loop). Without a running
    application nothing happens. Tests replace it. */
void requestQuit();

/** Runs this in place of the application's quit; an empty function restores it. For tests. */
void setQuitRequestForTesting (std::function<void()> replacement);
