/*
 * Runs one update check per button click. start launches a check through the runner unless one is
 * already running. The runner's thread calls checkUpdateFinishedWithResult when the check
 * succeeds; that callback reads the answer from VersionsManager and posts showResult to the
 * message thread. The destructor cancels the runner, so no check outlives the component.
 */
#include "maintenance/CheckUpdate.h"

#include "core/ConstVar.h"
#include "maintenance/VersionsManager.h"
#include "maintenance/WebLinks.h"

CheckUpdate::CheckUpdate (bool software)
    : isSoftware (software)
{
}

CheckUpdate::~CheckUpdate()
{
    // Cancelling here keeps the check's thread from calling back into a destroyed listener.
    runner.cancelAll();
}

void CheckUpdate::start()
{
    if (! runner.isChecking())
        runner.startCheck (this, CheckUpdateThread::buttonCheck);
}

void CheckUpdate::checkUpdateFinishedWithResult (int requestCode, juce::var)
{
    // Runs on the check's thread. Only the button check is answered; a result carrying the
    // automatic check's code is ignored here.
    if (requestCode != CheckUpdateThread::buttonCheck)
        return;

    auto* versions = VersionsManager::getInstance();
    const auto newer = isSoftware ? versions->isNewSoftware() : versions->isNewFirmware();

    // The version offered is the one that made the answer "newer": the largest by number.
    const auto version = isSoftware ? versions->getSoftwareVersionToAnnounce() : versions->getFirmwareVersionToAnnounce();

    // The alert may come after this object has gone: it takes only values.
    juce::MessageManager::callAsync ([software = isSoftware, newer, version]
    {
        showResult (software, newer, version);
    });
}

void CheckUpdate::showResult (bool software, bool newer, const juce::String& version)
{
    const auto title = software ? juce::translate ("Software Update") : juce::translate ("Firmware Update");

    if (! newer)
    {
        ConstVar::getInstance()->getMVAlertWindow (title, juce::translate ("This is the latest version"),
                                                   { juce::translate ("OK") }, nullptr, false);
        return;
    }

    const auto message = (software ? juce::translate ("New software version (V") : juce::translate ("New firmware version (V"))
                       + version + juce::translate (") detected. Download now?");

    ConstVar::getInstance()->getMVAlertWindow (title, message, { juce::translate ("Cancel"), juce::translate ("Download Now") },
                                               [software] (int button, bool)
                                               {
                                                   // Index 1 is "Download Now", the second entry of the
                                                   // button list; "Cancel" does nothing.
                                                   if (button == 1)
                                                       WebLinks::openWebPage (WebLinks::getSupportPage (software ? 3 : 2));
                                               },
                                               false);
}
