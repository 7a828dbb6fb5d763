#include "maintenance/CheckUpdateThread.h"

#include "maintenance/VersionReply.h"
#include "maintenance/VersionsManager.h"
#include "maintenance/WebLinks.h"

// The request address comes from the settings, which live on the message thread: it is read
// there when a check starts, and the check's thread only gets the text.
juce::String CheckUpdateThread::getVersionApiAddress()
{
    return WebLinks::getVersionApiUrl (VersionReply::requestPath).toString (true);
}

CheckUpdateThread::CheckUpdateThread (Listener* l, int code, const juce::String& addressToUse)
    : juce::Thread ({}), listener (l), requestCode (code), address (addressToUse)
{
}

CheckUpdateThread::~CheckUpdateThread()
{
    cancel();
    stopThread (-1);
}

void CheckUpdateThread::cancel()
{
    signalThreadShouldExit();
    canceller.cancel();
}

void CheckUpdateThread::run()
{
    const auto reply = fetchUrlText (address, {}, &canceller);

    if (reply.body.isEmpty() || threadShouldExit())
        return;

    juce::Array<VersionRecord> records;

    if (! VersionReply::readRecords (reply.body, records))
        return;

    auto* versions = VersionsManager::getInstance();

    // Told to stop (the runner is going, the program quits): not another record.
    for (const auto& record : records)
    {
        if (threadShouldExit())
            return;

        versions->addRecord (record);
    }

    if (! threadShouldExit() && listener != nullptr)
        listener->checkUpdateFinishedWithResult (requestCode, {});
}
