#pragma once

// The whole program as ShellTest builds it, with what the connection, mend and click tests
// drive it by: the program's seconds on the manual clock, the pedal's storage switched off
// and on, the firmware side of the pedal, scripted choosers, and what the pedal was sent.

#include "ShellFixture.h"

#include "link/FirmwareManager.h"
#include "maintenance/FirmwareUpdate.h"
#include "support/AlertText.h"
#include "support/FirmwareFileBuilder.h"
#include "support/RecordingUpdateListener.h"
#include "support/ScriptedFileChooser.h"
#include "support/SimulatedPedalFirmware.h"
#include "ui/StoreProgressWindow.h"

class ShellDriveTest : public ShellTest
{
public:
    enum class Screen { waiting, connected, main, none };

    void SetUp() override
    {
        ShellTest::SetUp();

        if (app != nullptr)
            FirmwareManager::getInstance()->uiListeners.add (&events);
    }

    void TearDown() override
    {
        if (auto* hub = FirmwareManager::getInstanceWithoutCreating())
        {
            hub->uiListeners.remove (&events);
            hub->clearFirmwarePath();
        }

        chooser.reset();
        firmware.reset();
        ShellTest::TearDown();
    }

    using ShellTest::plugIn;
    using ShellTest::handshake;
    using ShellTest::tickTimer;
    using ShellTest::running;
    using ShellTest::connectAndLoad;
    using ShellTest::main;
    using ShellTest::pedal;
    using ShellTest::rig;
    using ShellTest::volume;
    using ShellTest::session;
    using ShellTest::app;
    using ShellTest::loopEnds;

    //==============================================================================
    Screen screen()
    {
        auto& m = main();
        const int shown = (int) m.disconnectedView.isVisible() + (int) m.connectedView.isVisible()
                        + (int) m.manageView->isVisible();

        if (shown != 1)                     return Screen::none;
        if (m.disconnectedView.isVisible()) return Screen::waiting;
        if (m.connectedView.isVisible())    return Screen::connected;
        return Screen::main;
    }

    /** The values of the storage-mode requests the pedal received, in order. */
    std::vector<int> storageValues() const
    {
        std::vector<int> values;

        for (const auto& m : pedal->getReceived())
            if (auto value = storageValueOf (m); value >= 0)
                values.push_back (value);

        return values;
    }

    static int storageValueOf (const std::vector<juce::uint8>& message)
    {
        for (int value : { 0, 1 })
        {
            const auto bytes = DirectControlMessages::storageModeRequest (value);

            if (message.size() == (size_t) bytes.getRawDataSize()
                && std::equal (message.begin(), message.end(), bytes.getRawData()))
                return value;
        }

        return -1;
    }

    static bool isVersionPoll (const std::vector<juce::uint8>& message)
    {
        const auto bytes = DirectControlMessages::firmwareVersionPoll();
        return message.size() == (size_t) bytes.getRawDataSize()
            && std::equal (message.begin(), message.end(), bytes.getRawData());
    }

    /** Firmware-update messages (F0 7E 48 ...) the pedal received. */
    int firmwareMessagesReceived() const
    {
        int count = 0;

        for (const auto& m : pedal->getReceived())
            if (m.size() >= 3 && m[0] == 0xF0 && m[1] == 0x7E && m[2] == 0x48)
                ++count;

        return count;
    }

    //==============================================================================
    /** The pedal stops presenting its volume when asked (as a pedal whose disk is slow). */
    void keepVolumeAway()
    {
        ASSERT_TRUE (pumpMessagesUntil ([this] { return pedal->isIdle(); }));
        storage.reset();
        pedal->onStorageModeRequest = nullptr;
    }

    /** The pedal presents its volume when asked again. */
    void presentVolumeAgain()
    {
        ASSERT_TRUE (pumpMessagesUntil ([this] { return pedal->isIdle(); }));
        storage = std::make_unique<SimulatedPedalStorage> (*pedal, volume, *session);
    }

    /** The pedal's MIDI cable alone: its volume stays. */
    void unplugMidiOnly()
    {
        pedal->onUnplug = nullptr;
        pedal->unplug();
        rig->tick();
        pumpPendingMessages();
    }

    /** Lets the pedal answer and the program handle what it answered. */
    void settle()
    {
        EXPECT_TRUE (pumpMessagesUntil ([this] { return pedal->isIdle(); }));
        pumpPendingMessages();
    }

    /** One second of the program's time: each running timer of the main component ticks once,
        the link's delayed calls run, and the pedal's answers are handled. */
    void second()
    {
        for (auto id : { MainComponent::versionTimerId, MainComponent::storageTimerId,
                         MainComponent::volumeTimerId, MainComponent::handshakeTimerId })
            if (running (id))
                main().timerCallback (id);

        rig->clock.runDelayedCalls();
        settle();
    }

    /** From start-up to the working screen, with the warning answered. */
    void connectLoadAndDismissWarning()
    {
        connectAndLoad();

        if (auto* warning = userInput::waitForAlert())
        {
            ASSERT_TRUE (userInput::pressAlertButton (*warning, "OK"));
            ASSERT_TRUE (userInput::waitUntilNothingModal());
        }
    }

    /** The pedal in update mode, answering the firmware exchange. */
    void attachFirmware()
    {
        ASSERT_TRUE (pumpMessagesUntil ([this] { return pedal->isIdle(); }));
        firmware = std::make_unique<SimulatedPedalFirmware> (*pedal);
        pedal->mode = 0;
    }

    /** A firmware file the pedal takes (or, with bad set, one that fails the file check). */
    juce::File writeFirmwareFile (bool bad = false, const juce::String& name = "update.bin")
    {
        auto builder = FirmwareFileBuilder::withSections (200, 0, 0, 0);

        if (bad)
            builder.checksum = 0x5A;

        return builder.writeTo (files.getFile().getChildFile (name));
    }

    FirmwareUpdate& engine()   { return *main().connectedView.firmwareUpdate; }

    juce::String alertMessage()
    {
        auto* alert = userInput::findAlert();
        return alert != nullptr ? getAlertMessage (*alert) : juce::String();
    }

    RecordingUpdateListener events;
    std::unique_ptr<SimulatedPedalFirmware> firmware;
    std::unique_ptr<ScriptedFileChooser> chooser;
    TemporaryFolder files;
};

/** The screens, for what is written outside the fixture (tables of cases). */
using Screen = ShellDriveTest::Screen;

inline void PrintTo (Screen s, std::ostream* os)
{
    const char* names[] = { "waiting", "connected", "main", "none" };
    *os << names[(int) s];
}
