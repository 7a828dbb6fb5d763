/*
 * Fetches the factory data version reply on a worker thread and hands the body to
 * FactoryReset::continueWithVersionReply on the message thread, unless the thread was stopped. It
 * then deletes itself.
 */
#include "maintenance/FactoryVersionWindow.h"

#include "maintenance/CheckUpdateThread.h"
#include "maintenance/FactoryReset.h"

FactoryVersionWindow::FactoryVersionWindow (const juce::String& a)
    : WebProgressWindow (TRANS ("Resetting...")), address (a)
{
}

FactoryVersionWindow::~FactoryVersionWindow()
{
    stopThread (10000);
}

void FactoryVersionWindow::start()
{
    (new FactoryVersionWindow (CheckUpdateThread::getVersionApiAddress()))->launchThread (juce::Thread::Priority::normal);
}

void FactoryVersionWindow::run()
{
    setProgress (-1.0);
    // Only the body is kept; the canceller lets a stop end the request early.
    body = fetchUrlText (address, {}, &canceller).body;
    endStoreWork();
}

void FactoryVersionWindow::threadComplete (bool)
{
    // A stopped window does not continue the reset.
    if (! threadShouldExit())
        FactoryReset::continueWithVersionReply (body);

    delete this;
}
