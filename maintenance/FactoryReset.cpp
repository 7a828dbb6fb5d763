/*
 * Drives Factory Reset from the version reply to either a download or a restore.
 * continueWithVersionReply compares the server's latest version with the local version.bin as
 * text. It starts the restore, or starts a mode 1 refresh download whose failure goes back to
 * askToUseLastData. An empty reply also leads to that question, whose OK starts the restore from
 * whatever local copy exists.
 */
#include "maintenance/FactoryReset.h"

#include "core/ConstVar.h"
#include "maintenance/DownloadFileWindow.h"
#include "maintenance/FactoryArchive.h"
#include "maintenance/FactoryResetProgressWindow.h"
#include "maintenance/MaintenanceFolders.h"
#include "maintenance/VersionReply.h"
#include "maintenance/WebLinks.h"

juce::String FactoryReset::getArchiveAddress()
{
    return WebLinks::getFileServerUrl ("/Duskwave/AmberTrace.zip").toString (false);
}

void FactoryReset::startFirstDownload()
{
    // Mode 0 passes no callback, so a failed first download ends with the download window's own
    // alert.
    startDownload (getArchiveAddress(), MaintenanceFolders::getFactoryDataFolder().getSiblingFile ("AmberTrace.zip"), 0);
}

void FactoryReset::continueWithVersionReply (const juce::String& body)
{
    // An empty body means no usable reply, so the user chooses whether to restore from the local
    // copy.
    if (body.isEmpty())
    {
        askToUseLastData();
        return;
    }

    // Versions of the factory data are compared as text: they need not be numbers.
    const auto latest = VersionReply::latestFactoryVersion (body);
    const auto local = FactoryArchive::readVersionText (MaintenanceFolders::getFactoryDataFolder());

    // compare below 1 means the latest version is not greater than the local one, so the local
    // copy is used. A missing version.bin reads as empty, so any non-empty latest version is
    // greater and a refresh starts. As text, "1.2" is greater than "1.10", so that pair also
    // downloads.
    if (latest.compare (local) < 1)
        FactoryResetProgressWindow::start (false);
    else
        startDownload (getArchiveAddress(), MaintenanceFolders::getFactoryDataFolder().getSiblingFile ("Duskwave.zip"), 1,
                       askToUseLastData);
}

void FactoryReset::askToUseLastData()
{
    // Button 1 starts the restore from the factory data folder; any other result does nothing.
    ConstVar::getInstance()->getMVAlertWindow (juce::translate ("Factory Reset"),
                                               juce::translate ("Whether to use the last data to restore factory Settings?"),
                                               { juce::translate ("Cancel"), juce::translate ("OK") },
                                               [] (int button, bool)
                                               {
                                                   if (button == 1)
                                                       FactoryResetProgressWindow::start (false);
                                               },
                                               false);
}
