#include "maintenance/WebProgressWindow.h"

namespace
{
    juce::Array<WebProgressWindow*> openWindows;
}

WebProgressWindow::WebProgressWindow (const juce::String& titleText)
    : MaintenanceProgressWindow (titleText)
{
    openWindows.add (this);
    addListener (this);
}

WebProgressWindow::~WebProgressWindow()
{
    openWindows.removeFirstMatchingValue (this);
    stopThread (10000);
    removeListener (this);
}

void WebProgressWindow::stopAll()
{
    for (auto* window : openWindows)
        window->signalThreadShouldExit();
}

int WebProgressWindow::getNumOpen()
{
    return openWindows.size();
}

void WebProgressWindow::exitSignalSent()
{
    // Called on the thread that asked for the stop: the request ends now, not at its next
    // piece or time limit.
    canceller.cancel();
}
