// The request address comes from the settings, which live on the message thread: it is read
// there when a check starts, and the check's thread only gets the text.

#include "maintenance/CheckUpdateThread.h"
#include "maintenance/UpdateCheckRunner.h"
#include "maintenance/VersionReply.h"
#include "maintenance/WebLinks.h"

juce::String CheckUpdateThread::getVersionApiAddress()
{
    return WebLinks::getVersionApiUrl (VersionReply::requestPath).toString (true);
}

void UpdateCheckRunner::startCheck (CheckUpdateThread::Listener* listener, int requestCode)
{
    startCheck (listener, requestCode, CheckUpdateThread::getVersionApiAddress());
}
