// The IR page's load, import and delete windows when the page goes while their work runs, in
// real windows: run under Xvfb (the test command does; locally use xvfb-run). Skipped without
// a display.

#include "irs/DeleteIRDisk.h"
#include "irs/ImportDisk.h"
#include "irs/LoadDisk.h"
#include "stores/StoresFixture.h"
#include "support/MessagePump.h"
#include "support/RecordingIRPage.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
    // A page in storage the test owns: once destroyed the storage is filled with a pattern,
    // so a window that still reaches the page either crashes on its calls or breaks the pattern.
    template <typename Page>
    struct PageStorage
    {
        Page* make()   { return new (bytes) Page(); }

        void destroy (Page* page)
        {
            page->~Page();
            std::memset (bytes, 0xab, sizeof (bytes));
        }

        bool untouched() const
        {
            return std::all_of (std::begin (bytes), std::end (bytes), [] (unsigned char b) { return b == 0xab; });
        }

        alignas (Page) unsigned char bytes[sizeof (Page)];
    };

    struct RecordingLoadPage : public LoadDiskClient
    {
        void updateIRListContent() override   {}
    };

    bool allWindowsGone()
    {
        return pumpMessagesUntil ([] { return StoreProgressWindow::getNumOpen() == 0; });
    }
}

class IRWindowsPageGone : public StoresTest
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";

        StoresTest::SetUp();
    }

    void TearDown() override
    {
        LoadDisk::setRetryWaitForTesting (0);
        StoresTest::TearDown();
    }
};

TEST_F (IRWindowsPageGone, LoadStopsItsWorkerAndLeavesThePageAlone)
{
    // No root folder yet: the worker waits for it, writing the page's retry count. Its wait
    // between tries is ten minutes long, so only the page's going ends it.
    LoadDisk::setRetryWaitForTesting (10 * 60 * 1000);
    const auto root = volume->getRoot();
    const auto away = root.getSiblingFile ("away");
    ASSERT_TRUE (root.moveFileTo (away));

    PageStorage<RecordingLoadPage> storage;
    auto* page = storage.make();
    auto* load = new LoadDisk (*page);
    page->currentLoad = load;
    load->launchThread (juce::Thread::Priority::normal);

    ASSERT_TRUE (pumpMessagesUntil ([&] { return page->loadRetryCount > 0; }));
    storage.destroy (page);

    EXPECT_TRUE (allWindowsGone());
    EXPECT_TRUE (storage.untouched());
    ASSERT_TRUE (away.moveFileTo (root));
}

TEST_F (IRWindowsPageGone, ImportUpdatesNothingOnAGonePage)
{
    PageStorage<RecordingIRPage> storage;
    auto* page = storage.make();
    (new ImportDisk ({}, {}, *page, -1))->launchThread (juce::Thread::Priority::normal);
    storage.destroy (page);

    EXPECT_TRUE (allWindowsGone());
    EXPECT_TRUE (storage.untouched());
}

TEST_F (IRWindowsPageGone, DeleteStillTakesTheIRsOutOfTheListButLeavesThePageAlone)
{
    const auto file = volume->addIR ("Hall", 1, 0.05, 1);
    listVolumeIRs();

    IRDeleteJob job;
    job.entries = disk().getIRListCopy();

    PageStorage<RecordingIRPage> storage;
    auto* page = storage.make();
    (new DeleteIRDisk (job, *page))->launchThread (juce::Thread::Priority::normal);
    storage.destroy (page);

    EXPECT_TRUE (allWindowsGone());
    EXPECT_TRUE (storage.untouched());
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (disk().getIRListCopy().isEmpty());
}
