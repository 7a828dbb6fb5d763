#pragma once

#include "maintenance/MaintenanceProgressWindow.h"

/**
    "Downloading": fetches the factory data archive, checks that it arrived whole, and installs
    it as the factory data folder (FactoryArchive::install, which keeps the local copy whole
    when anything is wrong). Then it starts the restore from the factory data, or, when it
    failed, calls onRefreshFailed (a refresh, mode 1) or reports the failure (a first download,
    mode 0). Made on the heap and launched at once; it deletes itself when done.
*/
class DownloadFileWindow : public MaintenanceProgressWindow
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
        whole and became the factory data folder. */
    static bool downloadAndInstall (const juce::String& url, const juce::File& destination,
                                    const juce::File& factoryFolder, const std::function<void (double)>& setProgress,
                                    const std::function<bool()>& shouldStop);

    /** A download that receives nothing for this long fails (the window has no cancel button). */
    static constexpr int stallLimitMilliseconds = 30000;

private:
    const int mode;
    const juce::String url;
    const juce::File destination;
    bool ok = false;
};

/** Makes a DownloadFileWindow with its refresh-failure callback and launches it. */
void startDownload (const juce::String& url, const juce::File& destination, int mode,
                    std::function<void()> onRefreshFailed = nullptr);
