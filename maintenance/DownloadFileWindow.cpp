#include "maintenance/DownloadFileWindow.h"

#include "maintenance/FactoryArchive.h"
#include "maintenance/FactoryResetProgressWindow.h"
#include "maintenance/MaintenanceFolders.h"
#include "platform/FreeSpace.h"
#include "ui/ResultAlert.h"

DownloadFileWindow::DownloadFileWindow (const juce::String& u, const juce::File& d, int m)
    : MaintenanceProgressWindow (TRANS ("Downloading")), mode (m), url (u), destination (d)
{
}

DownloadFileWindow::~DownloadFileWindow()
{
    stopThread (10000);
}

void startDownload (const juce::String& url, const juce::File& destination, int mode,
                    std::function<void()> onRefreshFailed)
{
    auto* window = new DownloadFileWindow (url, destination, mode);
    window->onRefreshFailed = std::move (onRefreshFailed);
    window->launchThread (juce::Thread::Priority::normal);
}

bool DownloadFileWindow::downloadAndInstall (const juce::String& url, const juce::File& destination,
                                             const juce::File& factoryFolder,
                                             const std::function<void (double)>& setProgress,
                                             const std::function<bool()>& shouldStop)
{
    if (destination.existsAsFile())
        destination.deleteFile();
    else
        destination.getParentDirectory().createDirectory();

    auto task = juce::URL (url).downloadToFile (destination, juce::URL::DownloadTaskOptions());

    if (task == nullptr)
        return false;

    auto lastProgressTime = juce::Time::getMillisecondCounter();
    juce::int64 lastDownloaded = 0;

    for (;;)
    {
        if (task->hadError() || shouldStop())
            return false;

        const auto total = task->getTotalLength();
        const auto downloaded = task->getLengthDownloaded();

        // An announced length that cannot fit is refused before it fills the disk.
        if (total > FreeSpace::getBytesFree (destination.getParentDirectory()) + downloaded)
            return false;

        if (task->isFinished())
            break;

        if (downloaded != lastDownloaded)
        {
            lastDownloaded = downloaded;
            lastProgressTime = juce::Time::getMillisecondCounter();
        }
        else if (juce::Time::getMillisecondCounter() - lastProgressTime > (juce::uint32) stallLimitMilliseconds)
        {
            return false;
        }

        juce::Thread::sleep (100);

        if (total > 0)
            setProgress ((double) ((float) downloaded / (float) total));
    }

    // A reply without a length (-1) or one that ended early counts as failed.
    if (task->hadError() || task->getLengthDownloaded() != task->getTotalLength())
        return false;

    task.reset();
    return FactoryArchive::install (destination, factoryFolder);
}

void DownloadFileWindow::run()
{
    setProgress (-1.0);
    ok = downloadAndInstall (url, destination, MaintenanceFolders::getFactoryDataFolder(),
                             [this] (double p) { setProgress (p); },
                             [this] { return threadShouldExit(); });
    endStoreWork();
}

void DownloadFileWindow::threadComplete (bool)
{
    if (ok)
    {
        FactoryResetProgressWindow::start (false);
        destination.deleteFile();
    }
    else if (mode == 1)
    {
        if (onRefreshFailed != nullptr)
            onRefreshFailed();
    }
    else
    {
        showResultAlert (TRANS ("Factory Reset"), TRANS ("File download failed, please check the network connection."));
    }

    delete this;
}
