#pragma once

// The whole program in a test: the application object with its window and main component,
// the device link on in-process ports with a manual clock, the simulated pedal with its
// storage volume, and a plain disk-event session fed by the pedal's storage.

#include "app/AmberTraceApplication.h"
#include "core/AppConstants.h"
#include "core/AppProperties.h"
#include "core/DeviceRoot.h"
#include "link/DirectControlMessages.h"
#include "link/MIDIManager.h"
#include "platform/VolumesRoot.h"
#include "stores/DiskModel.h"
#include "stores/PresetModel.h"
#include "support/LinkTestRig.h"
#include "support/MessagePump.h"
#include "support/PedalVolume.h"
#include "support/SimulatedPedalStorage.h"
#include "support/StoresReset.h"
#include "support/TemporaryFolder.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";

        resetStoresForTesting();
        AppProperties::closeSharedStore();
        AppProperties::getSettingsFile().deleteFile();
        platform::setVolumesRootsForTesting ({ noVolumes.getFile().getFullPathName() });
        setDeviceVolume ({}, {}, DeviceVolumeSource::none);

        fillVolume();

        rig = std::make_unique<LinkTestRig>();
        pedal = std::make_unique<SimulatedPedal> (rig->ports);

        app = std::make_unique<AmberTraceApplication>();
        app->makeDiskSession = [this] (platform::DiskEventSession::Listener& listener)
        {
            auto made = std::make_unique<platform::DiskEventSession> (listener);
            session = made.get();
            return made;
        };
        app->endLoop = [this] { ++loopEnds; };
        app->initialise ({});

        storage = std::make_unique<SimulatedPedalStorage> (*pedal, volume, *session);
        programUpdateCheck = main().startUpdateCheck;
        main().startUpdateCheck = [this] { ++updateChecks; };
        ASSERT_TRUE (pumpMessagesUntil ([this] { return main().isShowing(); }));
    }

    void TearDown() override
    {
        if (app == nullptr)
            return;

        closeAlerts();
        storage.reset();

        if (! app->isQuitting())
            app->endLoop = nullptr;

        app->shutdown();
        app.reset();
        pedal.reset();
        rig.reset();
        pumpPendingMessages();

        resetStoresForTesting();
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        platform::setVolumesRootsForTesting ({});
        AppProperties::closeSharedStore();
        AppProperties::getSettingsFile().deleteFile();
    }

    /** Two named presets (slots 0 and 5) and two IRs. Called with the settings file removed,
        before the program starts. */
    virtual void fillVolume()
    {
        const auto hall = volume.addIR ("Hall", 2, 0.2, 1);
        const auto room = volume.addIR ("Room", 1, 0.2, 2);

        std::vector<PresetRecord> records (200);
        records[0] = PedalVolume::makeRecord ("Big Hall", hall);
        records[5] = PedalVolume::makeRecord ("Small Room", room);
        volume.writeBank (records.data(), false);
    }

    MainComponent& main()    { return *app->mainWindow->mainComponent; }

    static void closeAlerts()
    {
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
        {
            modal->exitModalState (0);
            pumpPendingMessages();
        }
    }

    //==============================================================================
    /** The link opens the pedal's ports (a tick of the search). */
    void plugIn()
    {
        rig->tick();
        ASSERT_EQ (rig->getState(), MIDIUSBFsm::portsOpen);
    }

    /** One tick of a main-component timer, as its 1000 ms would bring it. Each of its timers
        runs once a second: the handshake's four tries, the version poll and the volume's wait
        count their time in these ticks. */
    void tickTimer (int timerId)
    {
        ASSERT_TRUE (rig->clock.isTimerRunning (main(), timerId)) << "timer " << timerId;
        EXPECT_EQ (rig->clock.getTimerPeriod (main(), timerId), 1000) << "timer " << timerId;
        main().timerCallback (timerId);
    }

    bool running (int timerId)    { return rig->clock.isTimerRunning (main(), timerId); }

    /** The handshake's first state query and the state reply. */
    void handshake()
    {
        tickTimer (MainComponent::handshakeTimerId);
        rig->clock.runDelayedCalls();
        ASSERT_TRUE (pumpMessagesUntil ([this] { return ! running (MainComponent::handshakeTimerId); }));
    }

    /** From the pedal's ports opening to the working screen. */
    void connectAndLoad()
    {
        plugIn();
        loadOverOpenPorts();
    }

    /** From the pedal's ports opening to the volume timer's wait, before its first tick. */
    void connectUntilVolumeWait()
    {
        plugIn();
        waitForVolumeOverOpenPorts();
    }

    /** From the handshake over ports just opened to the working screen. */
    void loadOverOpenPorts()
    {
        waitForVolumeOverOpenPorts();
        if (HasFatalFailure())
            return;
        tickTimer (MainComponent::volumeTimerId);
        ASSERT_TRUE (pumpMessagesUntil ([this] { return main().manageView->isVisible(); }));
    }

    /** From the handshake over ports just opened to the volume timer's wait. */
    void waitForVolumeOverOpenPorts()
    {
        handshake();
        ASSERT_TRUE (running (MainComponent::versionTimerId));

        tickTimer (MainComponent::versionTimerId);
        ASSERT_TRUE (pumpMessagesUntil ([this] { return running (MainComponent::storageTimerId); }));

        tickTimer (MainComponent::storageTimerId);
        ASSERT_TRUE (pumpMessagesUntil ([this] { return running (MainComponent::volumeTimerId); }));
        EXPECT_FALSE (running (MainComponent::storageTimerId));
    }

    /** How many storage-mode requests with this value the pedal received. */
    int requestsReceived (int value) const
    {
        const auto bytes = DirectControlMessages::storageModeRequest (value);
        const std::vector<juce::uint8> wanted (bytes.getRawData(), bytes.getRawData() + bytes.getRawDataSize());
        int count = 0;

        for (const auto& message : pedal->getReceived())
            if (message == wanted)
                ++count;

        return count;
    }

    TemporaryFolder noVolumes;
    PedalVolume volume;
    std::unique_ptr<LinkTestRig> rig;
    std::unique_ptr<SimulatedPedal> pedal;
    std::unique_ptr<AmberTraceApplication> app;
    platform::DiskEventSession* session = nullptr;
    std::unique_ptr<SimulatedPedalStorage> storage;
    int loopEnds = 0, updateChecks = 0;

    /** The program's own update check, which SetUp replaces with a counter. */
    std::function<void()> programUpdateCheck;
};
