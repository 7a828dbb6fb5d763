/*
 * Tests how PedalVolumeWatcher reacts to disk events injected through a DiskEventSession: which
 * disk it takes as the pedal's, what that disk's disappearance clears and keeps, and how
 * StoreWorkGate holds the clearing back while a load worker lives.
 */
#include "stores/StoresFixture.h"

#include "core/DeviceRoot.h"
#include "stores/StoreWorkGate.h"
#include "support/PedalVolumeWatcherStandIns.h"

class PedalVolumeWatcherTest : public StoresTest
{
protected:
    void SetUp() override
    {
        StoresTest::SetUp();
        // Each test starts with no device volume known.
        setDeviceVolume ({}, {}, DeviceVolumeSource::none);
    }

    VolumeEvents mainComponent;
    IdleIRPage irPage;
    // Declared after the objects it refers to, so they are built before it; session comes last and
    // delivers the injected events to watcher.
    PedalVolumeWatcher watcher { mainComponent, &irPage };
    platform::DiskEventSession session { watcher };
};

TEST_F (PedalVolumeWatcherTest, OnlyThePedalsDiskIsTaken)
{
    struct Case { const char* vendor; const char* model; const char* volumeName; };
    // Each case differs from the fixture volume's own description in vendor, model or volume name,
    // by letter case or an empty value, and none may be taken.
    const Case others[] = {
        { "Kingston", "DataTraveler", "QUORVEL" },
        { "morvek", "Quorvel Storage", "QUORVEL" },
        { "Morvek", "Quorvel storage", "QUORVEL" },
        { "Morvek", "Quorvel Storage", "" },
        { "", "Quorvel Storage", "QUORVEL" },
    };

    for (const auto& c : others)
    {
        auto description = volume->getDescription();
        description.vendor = c.vendor;
        description.model = c.model;
        description.volumeName = c.volumeName;
        session.injectAppeared (description);
        session.injectDisappeared (description);
    }

    EXPECT_TRUE (mainComponent.calls.isEmpty());
    EXPECT_EQ (getDeviceVolumeName(), juce::String());
    EXPECT_FALSE (disk().volumePresent.load());

    // The volume's real description is taken: one appeared call, the root path with a trailing
    // slash, and presence set.
    volume->attach (session);
    EXPECT_EQ (mainComponent.calls, juce::StringArray ({ "appeared" }));
    EXPECT_EQ (getDeviceRootPath(), volume->getRoot().getFullPathName() + "/");
    EXPECT_TRUE (disk().volumePresent.load());
}

TEST_F (PedalVolumeWatcherTest, DisappearanceClearsTheRecordsTheListAndThePresenceOnly)
{
    volume->attach (session);
    volume->addIR ("Hall", 2, 0.3, 1);
    listVolumeIRs();
    PresetRecord::writeNameField (presets().records[0].name, "Kept?");
    presets().presetOrder.swap (0, 1);
    disk().favourites.add ({});
    disk().favouriteCount = 1;

    volume->detach (session);

    // Detaching clears presence, the IR list and the loaded records, but keeps the preset order,
    // the favourites and the known volume name.
    EXPECT_EQ (mainComponent.calls, juce::StringArray ({ "appeared", "disappeared" }));
    EXPECT_FALSE (disk().volumePresent.load());
    EXPECT_TRUE (disk().irList.isEmpty());
    EXPECT_EQ (presets().records[0].getNameText(), "");
    EXPECT_FALSE (presets().isBankLoaded());
    EXPECT_EQ (presets().presetOrder[0], 1);
    EXPECT_EQ (disk().favourites.size(), 1);
    EXPECT_EQ (getDeviceVolumeName(), "QUORVEL");
}

TEST_F (PedalVolumeWatcherTest, ChangesWaitForARunningWorkerButRetriesStopAtOnce)
{
    volume->attach (session);
    volume->addIR ("Hall", 2, 0.3, 1);
    listVolumeIRs();

    // A load that has been set up holds the stores from then on, before its thread runs.
    auto load = std::make_unique<LoadDisk> (irPage);
    // Constructing LoadDisk takes the gate before any thread runs; it is registered as the page's
    // current load.
    irPage.currentLoad = load.get();

    volume->detach (session);
    // Retries stop and presence clears at once; only the change to the list waits.
    EXPECT_FALSE (load->retryAllowed.load());
    EXPECT_FALSE (disk().volumePresent.load());
    EXPECT_EQ (mainComponent.calls.size(), 2);
    EXPECT_EQ (disk().irList.size(), 1);   // the worker still has it

    // With the worker still alive, running the queue leaves the change queued.
    StoreWorkGate::runPendingChanges();
    EXPECT_EQ (disk().irList.size(), 1);

    // Destroying the load ends its work and clears currentLoad; the test then runs the queue
    // directly instead of relying on the posted call.
    load.reset();
    EXPECT_EQ (irPage.currentLoad.load(), nullptr);
    StoreWorkGate::runPendingChanges();
    EXPECT_TRUE (disk().irList.isEmpty());
}
