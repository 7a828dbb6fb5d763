#pragma once

#include "ui/StoreProgressWindow.h"

#include <atomic>
#include <functional>
#include <memory>

class LoadDisk;

/**
    What the IR page lends a load of the pedal's data: the volume's size fields, the retry
    count, the running load and the callbacks that the load's completion calls. The IR page
    derives from it; tests record it.
*/
class LoadDiskClient
{
public:
    /** A load still running stops first: its worker writes the figures below. */
    virtual ~LoadDiskClient();

    /** Bytes available to the user on the pedal's volume, and its size; written by the worker. */
    std::atomic<juce::int64> volumeFreeBytes { 0 };
    std::atomic<juce::int64> volumeTotalBytes { 0 };

    /** Retries used by the current load; the main component sets it to 0 before each load. */
    std::atomic<int> loadRetryCount { 0 };

    /** The running load, null when none runs. */
    std::atomic<LoadDisk*> currentLoad { nullptr };

    /** Installed by the main page: reads the preset files and shows the main page. */
    std::function<void()> loadedCallback;

    /** Installed by the main page: shows free bytes and total bytes. */
    std::function<void (juce::int64, juce::int64)> capacityCallback;

    /** Refreshes the IR list box from the IR store. */
    virtual void updateIRListContent() = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (LoadDiskClient)
};

//==============================================================================
/**
    The progress window that loads the pedal's data once its volume has appeared: its worker
    measures the volume, waits for the volume's folders (at most ten retries a second apart),
    empties the preview folder and builds the IR list with the favourites; its completion
    refreshes the IR page and calls the loaded and capacity callbacks.

    Made by the main component's volume timer and launched at once; it deletes itself at the end
    of its completion. It reaches the IR page through a weak reference taken when it is made:
    a page that goes first stops the worker, and the completion then leaves it alone.
*/
class LoadDisk : public StoreProgressWindow
{
public:
    /** lookAndFeel, when given, is owned by the load and drawn as the window's look (its title
        carries "Loading..."). */
    LoadDisk (LoadDiskClient& irPage, std::unique_ptr<juce::LookAndFeel> lookAndFeel = {});
    ~LoadDisk() override;

    /** Cleared by the volume's disappearance: the worker stops waiting for the volume. */
    std::atomic<bool> retryAllowed { true };

    /** Set when the worker's load completed. */
    std::atomic<bool> loadSucceeded { false };

    /** The most retries one load waits for the volume's folders. */
    static constexpr int maxRetries = 10;

    /** The wait between tries of every load from now on, in milliseconds; 0 or less restores
        the one second. For tests. */
    static void setRetryWaitForTesting (int milliseconds);

    //==============================================================================
    /** The worker's file operation: measures the volume, waits for its folders with
        waitBeforeRetry between tries (which returns false when the wait was interrupted and the
        load must end), empties the preview folder and builds the IR list. True when the load
        completed: the device root folder was found and the IR list built. False when no volume
        is known yet (nothing is read), when the folders never appeared, and when the load was
        interrupted. */
    static bool loadPedalData (LoadDiskClient& irPage, const std::atomic<bool>& retryAllowed,
                               const std::function<bool()>& waitBeforeRetry);

    /** The completion's work, on the message thread: when the load succeeded and the volume is
        still there, refreshes the IR list, then calls the loaded and the capacity callbacks;
        in every case the IR page's running load is cleared. */
    static void finishLoad (LoadDiskClient& irPage, bool loadSucceeded);

    /** Stores the bytes available on the volume of path (or of its nearest existing parent)
        and its size; 0 where they cannot be found. */
    static void measureVolume (const juce::File& path, juce::int64& freeBytes, juce::int64& totalBytes);

    //==============================================================================
    void run() override;
    void threadComplete (bool userPressedCancel) override;

private:
    friend class LoadDiskClient;

    /** The page is going: the worker stops waiting and ends before its figures go. */
    void stopForGonePage();

    LoadDiskClient& irPage;                            // the worker's, while the page lives
    juce::WeakReference<LoadDiskClient> irPageAlive;   // the message thread's

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoadDisk)
};
