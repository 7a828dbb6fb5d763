/*
 * Tests LoadDisk::loadPedalData and LoadDisk::finishLoad against the temporary volume from the
 * stores fixture. The fixture's load helper counts each call the loader makes to its wait
 * function. It can also add files during a given wait, or end the wait early by returning false. A
 * recording client logs the callbacks finishLoad fires, in order. SetUp clears the device volume,
 * so each test must make the volume current before a load can find anything.
 */
#include "stores/StoresFixture.h"

#include "core/DeviceRoot.h"
#include "irs/LoadDisk.h"
#include "platform/VolumesRoot.h"

namespace
{
    // Logs a tag for each callback in call order, so a test can compare finishLoad's sequence. The
    // capacity callback also checks that free space never exceeds the total.
    struct RecordingLoadClient : public LoadDiskClient
    {
        RecordingLoadClient()
        {
            loadedCallback = [this] { calls.add ("loaded"); };
            capacityCallback = [this] (juce::int64 freeBytes, juce::int64 totalBytes)
            {
                calls.add ("capacity");
                EXPECT_LE (freeBytes, totalBytes);
            };
        }

        void updateIRListContent() override   { calls.add ("list"); }
        juce::StringArray calls;
    };
}

class LoadDiskTest : public StoresTest
{
protected:
    void SetUp() override
    {
        StoresTest::SetUp();
        // Starts every test with no known device volume, which NothingIsLoadedBeforeAVolumeIsKnown
        // relies on.
        setDeviceVolume ({}, {}, DeviceVolumeSource::none);
    }

    // Resets the counter, then hands the loader a wait callback. The callback counts from 1, runs
    // duringWait with that count, and returns false once interrupted is set. A false return ends
    // the waiting.
    bool load (std::function<void (int)> duringWait = {})
    {
        waits = 0;
        return LoadDisk::loadPedalData (irPage, retryAllowed, [&]
        {
            ++waits;
            if (duringWait)
                duringWait (waits);
            return ! interrupted;
        });
    }

    RecordingLoadClient irPage;
    // Passed to the loader by reference; setting it to false stands for the volume having gone.
    std::atomic<bool> retryAllowed { true };
    bool interrupted = false;
    int waits = 0;
};

TEST_F (LoadDiskTest, AMissingRootIsRetriedTenTimes)
{
    volume->makeCurrent();
    const auto root = volume->getRoot();
    ASSERT_TRUE (root.moveFileTo (root.getSiblingFile ("away")));

    // With the root moved away, the loader waits ten times, gives up, and resets loadRetryCount to
    // zero.
    EXPECT_FALSE (load());
    EXPECT_EQ (waits, 10);
    EXPECT_EQ (irPage.loadRetryCount.load(), 0);

    // The volume went away: no further wait.
    retryAllowed = false;
    EXPECT_FALSE (load());
    EXPECT_EQ (waits, 0);
    ASSERT_TRUE (root.getSiblingFile ("away").moveFileTo (root));
}

TEST_F (LoadDiskTest, IRFilesThatArriveLateAreListed)
{
    volume->makeCurrent();
    // The IR appears during the second wait, so the load succeeds after exactly two waits.
    EXPECT_TRUE (load ([this] (int wait) { if (wait == 2) volume->addIR ("Late", 2, 0.3, 1); }));
    EXPECT_EQ (waits, 2);
    ASSERT_EQ (disk().irList.size(), 1);
    EXPECT_EQ (irPage.loadRetryCount.load(), 0);

    // An empty folder: ten retries, then an empty list all the same.
    volume->getIRFolder().getChildFile ("Late.hrir").deleteFile();
    EXPECT_TRUE (load());
    EXPECT_EQ (waits, 10);
    EXPECT_TRUE (disk().irList.isEmpty());
}

TEST_F (LoadDiskTest, AnInterruptedLoadDoesNotComplete)
{
    // The folders are there but hold no IR yet, so the load waits; the wait is cut short.
    volume->makeCurrent();
    volume->addIR ("Hall", 2, 0.3, 1);
    listVolumeIRs();
    volume->getIRFolder().getChildFile ("Hall.hrir").deleteFile();

    // The first wait call returns false, so each load below stops after one wait.
    interrupted = true;
    EXPECT_FALSE (load());
    EXPECT_EQ (waits, 1);
    EXPECT_EQ (disk().irList.size(), 1);   // the list is not rebuilt from a half-seen volume

    // Missing folders, cut short: the same.
    const auto root = volume->getRoot();
    ASSERT_TRUE (root.moveFileTo (root.getSiblingFile ("away")));
    EXPECT_FALSE (load());
    EXPECT_EQ (waits, 1);
    ASSERT_TRUE (root.getSiblingFile ("away").moveFileTo (root));
}

TEST_F (LoadDiskTest, NothingIsLoadedBeforeAVolumeIsKnown)
{
    // The pedal's folders lying loose in the volumes root.
    const auto volumesRoot = volume->getRoot().getParentDirectory();
    platform::setVolumesRootsForTesting ({ volumesRoot.getFullPathName() });
    volumesRoot.getChildFile ("SYS").createDirectory();
    volumesRoot.getChildFile ("IRFiles").createDirectory();
    volume->addIR ("Hall", 2, 0.3, 1);
    ASSERT_TRUE (volume->getIRFolder().getChildFile ("Hall.hrir").copyFileTo (volumesRoot.getChildFile ("IRFiles/Hall.hrir")));

    // Loose SYS and IRFiles folders are not enough: without a device volume the load fails before
    // any wait.
    setDeviceVolume ({}, {}, DeviceVolumeSource::none);
    EXPECT_FALSE (load());
    EXPECT_EQ (waits, 0);
    EXPECT_TRUE (disk().irList.isEmpty());

    platform::setVolumesRootsForTesting ({});
}

TEST_F (LoadDiskTest, HiddenAndEmptyFilesAreLeftOutAndThePreviewsAreMadeAfresh)
{
    volume->makeCurrent();
    volume->addIR ("Hall", 2, 0.3, 1);
    // A dot-prefixed name and a zero-byte file must both be left out. The stale preview shows the
    // cache directory is emptied but kept.
    volume->addIR (".Hidden", 2, 0.3, 2);
    volume->getIRFolder().getChildFile ("Empty.hrir").create();
    DiskModel::getIRPreviewCache().createDirectory();
    DiskModel::getIRPreviewCache().getChildFile ("Stale.wav").create();

    EXPECT_TRUE (load());
    ASSERT_EQ (disk().irList.size(), 1);
    EXPECT_EQ (disk().irList[0].name, "Hall");
    EXPECT_TRUE (DiskModel::getIRPreviewCache().isDirectory());
    EXPECT_FALSE (DiskModel::getIRPreviewCache().getChildFile ("Stale.wav").exists());
    EXPECT_GT (irPage.volumeTotalBytes.load(), 0);
}

TEST_F (LoadDiskTest, CompletionRefreshesOnlyWhileTheVolumeIsThere)
{
    // Three cases: no current volume, a present volume with a false flag, and a present volume
    // with a true flag. Only the last fires list, loaded and capacity, in that order, and clears
    // currentLoad.
    LoadDisk::finishLoad (irPage, true);
    EXPECT_TRUE (irPage.calls.isEmpty());

    // The volume as the watcher leaves it once the pedal's disk has appeared.
    volume->makeCurrent();
    disk().volumePresent = true;
    LoadDisk::finishLoad (irPage, false);
    EXPECT_TRUE (irPage.calls.isEmpty());

    LoadDisk::finishLoad (irPage, true);
    EXPECT_EQ (irPage.calls, juce::StringArray ({ "list", "loaded", "capacity" }));
    EXPECT_EQ (irPage.currentLoad.load(), nullptr);
}
