/*
 * Loads the pedal's IR list on a progress window's worker. The worker waits for the volume root
 * and a non-empty IR folder, retrying with a pause, then fills the DiskModel. The completion runs
 * on the message thread: it updates the page through its callbacks, clears the page's currentLoad,
 * and then deletes the window. The page and the load point at each other. A page destroyed
 * mid-load stops the worker, and a finished load clears the page's pointer only if that pointer
 * still names it.
 */
#include "irs/LoadDisk.h"

#include "core/DeviceRoot.h"
#include "platform/FilePatterns.h"
#include "platform/FreeSpace.h"
#include "stores/DiskModel.h"

namespace
{
    // This is also the value restored when a test passes a non-positive wait.
    constexpr int oneSecondBetweenTries = 1000;

    // Read by the worker at each wait.
    std::atomic<int> loadRetryWaitInUse { oneSecondBetweenTries };

    struct IRFolderListing
    {
        int numListed = 0;                    // what listIRFiles would give
        juce::Array<juce::File> loadable;     // of those, the ones the list shows, sorted
    };

    // The folder listing has looked at every file already (its kind and size), so the hidden
    // and empty files are left out from what it saw, with no second look at each file.
    IRFolderListing listIRFolder()
    {
        IRFolderListing listing;
        const auto folder = DiskModel::getIRFolder();

        if (! folder.isDirectory())
            return listing;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, platform::anyCaseWildcard ("*.hrir"),
                                                                juce::File::findFiles))
        {
            // Hidden and empty files still count, so a folder holding only those ends the retries
            // but loads an empty list.
            ++listing.numListed;

            if (! entry.isHidden() && entry.getFileSize() > 0)
                listing.loadable.add (entry.getFile());
        }

        DiskModel::sortByPath (listing.loadable);
        return listing;
    }
}

LoadDiskClient::~LoadDiskClient()
{
    // This stops the worker before the page it writes to is destroyed.
    if (auto* load = currentLoad.load())
        load->stopForGonePage();
}

//==============================================================================
LoadDisk::LoadDisk (LoadDiskClient& page, std::unique_ptr<juce::LookAndFeel> look)
    : StoreProgressWindow (std::move (look)),
      irPage (page),
      irPageAlive (&page)
{
}

LoadDisk::~LoadDisk()
{
    stopThread (10000);

    // compare_exchange_strong needs an lvalue. The pointer is cleared only if it still names this
    // load, so a newer load stays recorded.
    auto* self = this;

    if (auto* page = irPageAlive.get())
        page->currentLoad.compare_exchange_strong (self, nullptr);
}

void LoadDisk::setRetryWaitForTesting (int milliseconds)
{
    loadRetryWaitInUse = milliseconds > 0 ? milliseconds : oneSecondBetweenTries;
}

void LoadDisk::stopForGonePage()
{
    // Retries are barred, and notify wakes a wait in progress so the worker sees the exit request
    // at once rather than after the pause.
    retryAllowed = false;
    signalThreadShouldExit();
    notify();
    stopThread (10000);
}

//==============================================================================
void LoadDisk::measureVolume (const juce::File& path, juce::int64& freeBytes, juce::int64& totalBytes)
{
    freeBytes = FreeSpace::getBytesFree (path);
    totalBytes = FreeSpace::getVolumeSize (path);
}

bool LoadDisk::loadPedalData (LoadDiskClient& page, const std::atomic<bool>& retryAllowed,
                              const std::function<bool()>& waitBeforeRetry)
{
    // Before any volume is known there is nothing to load, and whatever sits under the volumes
    // root is not the pedal's.
    if (getDeviceVolumePath().isEmpty())
        return false;

    for (;;)
    {
        const juce::File root (getDeviceRootPath());

        juce::int64 freeBytes = 0, totalBytes = 0;
        measureVolume (root, freeBytes, totalBytes);
        page.volumeFreeBytes = freeBytes;
        page.volumeTotalBytes = totalBytes;

        if (! root.isDirectory())
        {
            // The counter lives on the page, so it carries across loads. Once it reaches
            // maxRetries it is reset and the load gives up.
            if (page.loadRetryCount >= maxRetries)
            {
                page.loadRetryCount = 0;
                return false;
            }

            if (! retryAllowed)
                return false;

            ++page.loadRetryCount;

            // A false return means the thread was asked to exit during the wait.
            if (! waitBeforeRetry())
                return false;

            continue;
        }

        const auto listing = listIRFolder();

        // Unlike a missing root, an empty folder is retried without checking retryAllowed. At
        // maxRetries the load goes on with whatever was listed.
        if (listing.numListed == 0 && page.loadRetryCount < maxRetries)
        {
            ++page.loadRetryCount;

            if (! waitBeforeRetry())
                return false;

            continue;
        }

        page.loadRetryCount = 0;

        // Cached previews are dropped before the list is rebuilt.
        DiskModel::emptyIRPreviewCache();
        DiskModel::getInstance()->loadIRList (listing.loadable);
        return true;
    }
}

void LoadDisk::finishLoad (LoadDiskClient& page, bool succeeded)
{
    // A load that succeeded still updates nothing if the DiskModel no longer reports the volume
    // present.
    if (succeeded && DiskModel::getInstance()->volumePresent)
    {
        page.updateIRListContent();

        if (page.loadedCallback)
            page.loadedCallback();

        if (page.capacityCallback)
            page.capacityCallback (page.volumeFreeBytes, page.volumeTotalBytes);
    }

    // The pointer is cleared on every completion, including a failed one.
    page.currentLoad = nullptr;
}

//==============================================================================
void LoadDisk::run()
{
    setProgress (-1.0);

    loadSucceeded = loadPedalData (irPage, retryAllowed, [this]
    {
        wait (loadRetryWaitInUse.load());
        return ! threadShouldExit();
    });

    endStoreWork();
}

void LoadDisk::threadComplete (bool)
{
    // A page gone by now is left alone, though the window still deletes itself.
    if (auto* page = irPageAlive.get())
        finishLoad (*page, loadSucceeded);

    delete this;
}
