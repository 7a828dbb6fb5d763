// The connection as the pedal and its volume drive it: each case ends with the screen shown,
// what the pedal was asked for, and no timer touched from the pedal's (MIDI) thread.
// Real windows: run under Xvfb (the test command does). Skipped without a display.

#include "ShellDriveFixture.h"

namespace
{
    using Drive = std::function<void (ShellDriveTest&)>;

    struct ConnectionCase
    {
        const char* name;
        Drive drive;
        std::vector<int> storageValues;   ///< every storage-mode value the pedal received
        Screen screen;
        bool updateButton, progressSlider;
        int disconnects;                  ///< losses of the MIDI link the hub reported
    };

    /** Storage ticks until the timer stops itself (at most its eight). */
    void tickStorageToTheEnd (ShellDriveTest& t)
    {
        for (int i = 0; i < 8 && t.running (MainComponent::storageTimerId); ++i)
        {
            t.tickTimer (MainComponent::storageTimerId);
            t.settle();
        }

        EXPECT_FALSE (t.running (MainComponent::storageTimerId));
    }

    void versionAfterTheThirdPoll (ShellDriveTest& t)
    {
        t.keepVolumeAway();
        t.plugIn();
        t.handshake();

        t.pedal->silent = true;
        t.tickTimer (MainComponent::versionTimerId);
        t.tickTimer (MainComponent::versionTimerId);
        t.settle();
        t.pedal->silent = false;
        t.tickTimer (MainComponent::versionTimerId);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return t.running (MainComponent::storageTimerId); }));
        EXPECT_EQ (t.main().manageView->versionText, "V 1.2.3");

        tickStorageToTheEnd (t);
    }

    void noVolume (ShellDriveTest& t)
    {
        t.keepVolumeAway();
        t.plugIn();
        t.handshake();
        t.tickTimer (MainComponent::versionTimerId);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return t.running (MainComponent::storageTimerId); }));
        tickStorageToTheEnd (t);
    }

    void volumeWithoutItsFolders (ShellDriveTest& t)
    {
        // The disk appears, but the pedal's folders are not on it: eleven looks, then the wait ends.
        t.volume.clear();
        t.plugIn();
        t.handshake();
        t.tickTimer (MainComponent::versionTimerId);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return t.running (MainComponent::storageTimerId); }));
        t.tickTimer (MainComponent::storageTimerId);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return t.running (MainComponent::volumeTimerId); }));

        for (int i = 0; i < 11; ++i)
            t.tickTimer (MainComponent::volumeTimerId);

        EXPECT_FALSE (t.running (MainComponent::volumeTimerId));
        EXPECT_EQ (StoreProgressWindow::getNumOpen(), 0);
    }

    void midiLostVolumePresent (ShellDriveTest& t)
    {
        t.connectLoadAndDismissWarning();
        t.unplugMidiOnly();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return t.events.has ("disconnected"); }));
    }

    void volumeMountedBeforeTheVersion (ShellDriveTest& t)
    {
        midiLostVolumePresent (t);

        // The ports come back: handshake and version poll again, and nothing else.
        t.pedal->plugIn();
        t.rig->tick (MIDIUSBFsm::closingTickCount);
        t.plugIn();
        t.handshake();
        t.tickTimer (MainComponent::versionTimerId);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! t.running (MainComponent::versionTimerId); }));
        t.settle();
        EXPECT_FALSE (t.running (MainComponent::storageTimerId));
        EXPECT_EQ (StoreProgressWindow::getNumOpen(), 0);
    }

    void noStateReply (ShellDriveTest& t)
    {
        t.pedal->silent = true;
        t.plugIn();

        for (int i = 0; i < 4; ++i)
        {
            t.tickTimer (MainComponent::handshakeTimerId);
            t.rig->clock.runDelayedCalls();
            t.settle();
        }

        EXPECT_EQ (t.events.count ("disconnected"), 0);
        t.tickTimer (MainComponent::handshakeTimerId);   // the fifth gives up
        t.settle();
        EXPECT_FALSE (t.running (MainComponent::handshakeTimerId));
        EXPECT_FALSE (t.running (MainComponent::versionTimerId));
    }

    void updateModeWithoutAFile (ShellDriveTest& t)
    {
        t.attachFirmware();
        t.plugIn();
        t.handshake();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return t.main().connectedView.updateButton.isVisible(); }));
        EXPECT_EQ (t.firmwareMessagesReceived(), 0);
    }

    void updateModeWithAChosenFile (ShellDriveTest& t)
    {
        t.attachFirmware();
        FirmwareManager::getInstance()->setFirmwarePath (t.writeFirmwareFile().getFullPathName());
        t.plugIn();
        t.handshake();

        // The update starts at once: the pedal is asked to start.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return t.firmwareMessagesReceived() > 0; }));
        t.settle();
        ASSERT_EQ (t.firmware->getSections().size(), 1u);
        EXPECT_EQ (t.firmware->getSections()[0].data, FirmwareFileBuilder::pattern (200, 1));
    }

    void stateOnlyInRegisterForm (ShellDriveTest& t)
    {
        // The state reply then comes from the pedal's thread without any lock held.
        t.pedal->answersStateItem = false;
        t.connectLoadAndDismissWarning();
    }

    const ConnectionCase connectionCases[] = {
        { "VersionAfterTheThirdPoll",      versionAfterTheThirdPoll,      { 1, 1, 1, 0, 1, 1, 1 }, Screen::waiting,   true,  false, 1 },
        { "NoVolume",                      noVolume,                      { 1, 1, 1, 0, 1, 1, 1 }, Screen::waiting,   true,  false, 1 },
        { "VolumeWithoutItsFolders",       volumeWithoutItsFolders,       { 1 },                   Screen::waiting,   false, false, 0 },
        { "MidiLostVolumePresent",         midiLostVolumePresent,         { 1 },                   Screen::main,      false, false, 1 },
        { "VolumeMountedBeforeTheVersion", volumeMountedBeforeTheVersion, { 1 },                   Screen::main,      false, false, 1 },
        { "NoStateReply",                  noStateReply,                  {},                      Screen::waiting,   true,  false, 1 },
        { "UpdateModeWithoutAFile",        updateModeWithoutAFile,        {},                      Screen::connected, true,  false, 0 },
        { "UpdateModeWithAChosenFile",     updateModeWithAChosenFile,     {},                      Screen::connected, false, true,  0 },
        { "StateOnlyInRegisterForm",       stateOnlyInRegisterForm,       { 1 },                   Screen::main,      false, false, 0 },
    };

    void PrintTo (const ConnectionCase& c, std::ostream* os)   { *os << c.name; }

    class ShellConnection : public ShellDriveTest,
                            public ::testing::WithParamInterface<ConnectionCase>
    {
    };
}

TEST_P (ShellConnection, EndsOnItsScreen)
{
    const auto& c = GetParam();
    c.drive (*this);
    settle();

    auto& m = main();
    EXPECT_EQ (screen(), c.screen);
    EXPECT_EQ (storageValues(), c.storageValues);
    EXPECT_EQ (m.connectedView.updateButton.isVisible(), c.updateButton);
    EXPECT_EQ (m.connectedView.progressSlider.isVisible(), c.progressSlider);
    EXPECT_EQ (events.count ("disconnected"), c.disconnects);

    // The pedal's replies arrive on its thread: only the message thread starts and stops timers.
    EXPECT_EQ (rig->clock.getCallsOffMessageThread (m), 0);
}

INSTANTIATE_TEST_SUITE_P (Cases, ShellConnection, ::testing::ValuesIn (connectionCases),
                          [] (const auto& info) { return std::string (info.param.name); });
