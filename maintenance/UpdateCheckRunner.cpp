/*
 * Keeps the running update-check threads. Finished ones are pruned before each new check or query,
 * and all are cancelled on destruction.
 */
#include "maintenance/UpdateCheckRunner.h"

UpdateCheckRunner::~UpdateCheckRunner()
{
    cancelAll();
}

void UpdateCheckRunner::startCheck (CheckUpdateThread::Listener* listener, int requestCode)
{
    // Uses the default version API address.
    startCheck (listener, requestCode, CheckUpdateThread::getVersionApiAddress());
}

void UpdateCheckRunner::startCheck (CheckUpdateThread::Listener* listener, int requestCode, const juce::String& address)
{
    deleteFinished();
    checks.add (new CheckUpdateThread (listener, requestCode, address))->startThread();
}

bool UpdateCheckRunner::isChecking()
{
    deleteFinished();
    return ! checks.isEmpty();
}

void UpdateCheckRunner::cancelAll()
{
    // Every check is told first, so that they all end together rather than one after another.
    for (auto* check : checks)
        check->cancel();

    checks.clear();
}

void UpdateCheckRunner::deleteFinished()
{
    // Walks backwards so that a removal never shifts an index still to be visited.
    for (int i = checks.size(); --i >= 0;)
        if (! checks.getUnchecked (i)->isThreadRunning())
            checks.remove (i);
}
