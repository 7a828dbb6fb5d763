/*
 * Downloads the factory data archive on a worker thread, installs it as the factory data folder,
 * and then decides on the message thread what follows. The constructor fixes the window's limits,
 * run() passes them with the window's canceller and progress setter to downloadAndInstall, and
 * run() records the result in ok. threadComplete reads ok and mode to choose between starting the
 * restore, calling onRefreshFailed and showing an alert, and then deletes the window.
 */
#include "maintenance/DownloadFileWindow.h"

#include "maintenance/FactoryArchive.h"
#include "maintenance/FactoryResetProgressWindow.h"
#include "maintenance/MaintenanceFolders.h"
#include "ui/ResultAlert.h"

namespace
{
    ArchiveDownload::Limits limitsInUse;
}

// The limits are copied when the window is made, so a later setLimitsForTesting does not change a
// download that is already running.
DownloadFileWindow::DownloadFileWindow (const juce::String& u, const juce::File& d, int m)
    : WebProgressWindow (TRANS ("Downloading")), mode (m), url (u), destination (d), limits (getLimits())
{
}

DownloadFileWindow::~DownloadFileWindow()
{
    // Waits up to ten seconds for the worker to end before the members it uses are destroyed.
    stopThread (10000);
}

void startDownload (const juce::String& url, const juce::File& destination, int mode,
                    std::function<void()> onRefreshFailed)
{
    // Nobody keeps this pointer: the window deletes itself at the end of threadComplete.
    auto* window = new DownloadFileWindow (url, destination, mode);
    window->onRefreshFailed = std::move (onRefreshFailed);
    window->launchThread (juce::Thread::Priority::normal);
}

ArchiveDownload::Limits DownloadFileWindow::getLimits()
{
    return limitsInUse;
}

void DownloadFileWindow::setLimitsForTesting (const ArchiveDownload::Limits& newLimits)
{
    limitsInUse = newLimits;
}

bool DownloadFileWindow::downloadAndInstall (const juce::String& url, const juce::File& destination,
                                             const juce::File& factoryFolder, const ArchiveDownload::Limits& limits,
                                             FetchCanceller& canceller, const std::function<void (double)>& setProgress)
{
    // The archive's folder must exist before the transfer can write into it.
    if (! destination.getParentDirectory().createDirectory())
        return false;

    if (ArchiveDownload::download (url, destination, limits, canceller, setProgress) != ArchiveDownload::Outcome::complete)
        return false;

    // Cancellation is checked again after a complete transfer, so a stop that arrives as the
    // download finishes does not go on to the install.
    return ! canceller.isCancelled() && FactoryArchive::install (destination, factoryFolder);
}

void DownloadFileWindow::run()
{
    setProgress (-1.0);
    ok = downloadAndInstall (url, destination, MaintenanceFolders::getFactoryDataFolder(), limits, canceller,
                             [this] (double p) { setProgress (p); });
    endStoreWork();
}

// The branches are checked in order, so a stopped window never starts a restore or shows an alert,
// even when ok is true.
void DownloadFileWindow::threadComplete (bool)
{
    // Stopped (the program quits): nothing more is started or asked.
    if (threadShouldExit())
    {
        destination.deleteFile();
    }
    else if (ok)
    {
        // false restores from the factory data folder, not from the backup.
        FactoryResetProgressWindow::start (false);
        // After a successful install the archive is no longer needed, because the factory data
        // folder now holds its unpacked files.
        destination.deleteFile();
    }
    else if (mode == 1)
    {
        // The callback may be empty, since startDownload defaults it to nullptr.
        if (onRefreshFailed != nullptr)
            onRefreshFailed();
    }
    else
    {
        showResultAlert (TRANS ("Factory Reset"), TRANS ("File download failed, please check the network connection."));
    }

    // This must be the last statement, because no member may be used after the window deletes
    // itself.
    delete this;
}
