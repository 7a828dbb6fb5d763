#pragma once

#include "maintenance/ArchiveDownload.h"
#include "maintenance/WebProgressWindow.h"

/**
    "Downloading": fetches the factory data archive, checks that it arrived whole, and installs
    it as the factory data folder (FactoryArchive::install, which keeps the local copy whole
    when anything is wrong). Then it starts the restore from the factory data, or, when it
    failed, calls onRefreshFailed (a refresh, mode 1) or reports the failure (a first download,
    mode 0). Made on the heap and launched at once; it deletes itself when done.

    Its stop (WebProgressWindow::stopAll() at quit) cancels the transfer at once; a stopped
    window ends quietly, without an alert or a restore.
*/
class DownloadFileWindow : public WebProgressWindow
{
public:
    /** mode 0: no factory data yet; mode 1: a refresh of the local copy. */
    DownloadFileWindow (const juce::String& url, const juce::File& destination, int mode);

    /** Called on the message thread when a refresh (mode 1) fails; its maker sets it. */
    std::function<void()> onRefreshFailed;
    ~DownloadFileWindow() override;

    void run() override;
    void threadComplete (bool userPressedCancel) override;

    /** The download and its install, as the worker runs them: true when the archive arrived
        whole and became the factory data folder. A cancel ends it without installing. */
    static bool downloadAndInstall (const juce::String& url, const juce::File& destination,
                                    const juce::File& factoryFolder, const ArchiveDownload::Limits& limits,
                                    FetchCanceller& canceller, const std::function<void (double)>& setProgress);

    /** The limits a download window made now runs under: the real ones, unless a test set
        others. */
    static ArchiveDownload::Limits getLimits();

    /** The limits every download window uses from now on; default ones restore the real
        limits. For tests. */
    static void setLimitsForTesting (const ArchiveDownload::Limits& limits);

private:
    const int mode;
    const juce::String url;
    const juce::File destination;
    const ArchiveDownload::Limits limits;
    bool ok = false;
};

/** Makes a DownloadFileWindow with its refresh-failure callback and launches it. */
void startDownload (const juce::String& url, const juce::File& destination, int mode,
                    std::function<void()> onRefreshFailed = nullptr);
