#include "stores/StoresFixture.h"

#include "core/DeviceRoot.h"
#include "irs/LoadDisk.h"
#include "link/MIDIManager.h"
#include "link/MIDIUSBFsm.h"
#include "support/LinkTestRig.h"
#include "support/MessagePump.h"
#include "support/PedalVolumeWatcherStandIns.h"
#include "support/SimulatedPedalStorage.h"

// The storage-mode request travels over the link to the simulated pedal, which mounts or
// unmounts its volume; the disk events reach the stores as the system's would.
using PedalStorageEndToEnd = StoresTest;

TEST_F (PedalStorageEndToEnd, StorageRequestPresentsAndWithdrawsThePedalsVolume)
{
    setDeviceVolume ({}, {}, DeviceVolumeSource::none);

    VolumeEvents mainComponent;
    IdleIRPage irPage;
    PedalVolumeWatcher watcher { mainComponent, &irPage };
    platform::DiskEventSession session { watcher };

    LinkTestRig rig;
    SimulatedPedal pedal { rig.ports };
    SimulatedPedalStorage storage { pedal, *volume, session };

    rig.tick();
    ASSERT_EQ (rig.getState(), MIDIUSBFsm::portsOpen);
    auto* manager = MIDIManager::getInstance();
    manager->sendDeviceState();
    rig.clock.runDelayedCalls();
    ASSERT_TRUE (manager->isCanSendUserMsg.load());

    ASSERT_TRUE (manager->sendStorageModeRequest (1));
    ASSERT_TRUE (rig.waitFor ([&] { return mainComponent.calls.contains ("appeared"); }));
    EXPECT_TRUE (storage.isPresented());
    EXPECT_TRUE (disk().volumePresent.load());
    EXPECT_EQ (getDeviceRootPath(), volume->getRoot().getFullPathName() + "/");

    // Asking again changes nothing; value 0 takes the volume away.
    ASSERT_TRUE (manager->sendStorageModeRequest (1));
    ASSERT_TRUE (manager->sendStorageModeRequest (0));
    ASSERT_TRUE (rig.waitFor ([&] { return mainComponent.calls.contains ("disappeared"); }));
    EXPECT_EQ (mainComponent.calls, juce::StringArray ({ "appeared", "disappeared" }));
    EXPECT_FALSE (storage.isPresented());
    EXPECT_FALSE (disk().volumePresent.load());
}
