// Real windows: run under Xvfb (the test command does). Skipped without a display.

#include "ShellFixture.h"

namespace
{
    juce::String presetName (int slot)
    {
        const auto record = PresetModel::getInstance()->copyRecord (slot);
        return PresetRecord::readNameField (record.name);
    }
}

using ShellEndToEnd = ShellTest;

TEST_F (ShellEndToEnd, PlugInLoadUnplugReplugAndQuit)
{
    auto& m = main();
    EXPECT_TRUE (m.disconnectedView.isVisible());
    EXPECT_FALSE (m.manageView->isVisible());

    connectAndLoad();

    // The working screen with the pedal's presets, IRs and capacity.
    EXPECT_FALSE (m.disconnectedView.isVisible());
    EXPECT_FALSE (m.connectedView.isVisible());
    EXPECT_EQ (presetName (0), "Big Hall");
    EXPECT_EQ (presetName (5), "Small Room");
    EXPECT_EQ (DiskModel::getInstance()->irList.size(), 2);
    EXPECT_TRUE (m.manageView->capacityText.getText().endsWith ("G")) << m.manageView->capacityText.getText();
    EXPECT_EQ (m.manageView->versionText, "V 1.2.3");
    EXPECT_EQ (requestsReceived (1), 1);
    EXPECT_EQ (requestsReceived (0), 0);
    EXPECT_EQ (updateChecks, 1);

    // The warning, with "Don't show this again" ticked.
    auto* warning = userInput::waitForAlert();
    ASSERT_NE (warning, nullptr);
    EXPECT_EQ (userInput::getAlertTitle (*warning), "Warning");
    auto* toggle = userInput::findButton (*warning, "Don't show this again");
    ASSERT_NE (toggle, nullptr);
    userInput::click (*toggle);
    ASSERT_TRUE (userInput::pressAlertButton (*warning, "OK"));
    ASSERT_TRUE (userInput::waitUntilNothingModal());
    EXPECT_EQ (createAppProperties()->getUserSettings()->getIntValue (SETTINGS_KEY_DISK_TIPS), 1);

    // Unplugged: the waiting screen, the stores emptied.
    pedal->unplug();
    rig->tick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return m.disconnectedView.isVisible() && ! DiskModel::getInstance()->volumePresent; }));
    EXPECT_FALSE (m.manageView->isVisible());
    ASSERT_TRUE (pumpMessagesUntil ([] { return DiskModel::getInstance()->irList.isEmpty(); }));
    EXPECT_EQ (presetName (0), "");

    // Plugged in again: the working screen without the warning, one more update check.
    pedal->plugIn();
    rig->tick (MIDIUSBFsm::closingTickCount);
    connectAndLoad();
    EXPECT_EQ (presetName (0), "Big Hall");
    pumpPendingMessages();
    EXPECT_EQ (userInput::findAlert(), nullptr);
    EXPECT_EQ (updateChecks, 2);

    // Quit: exactly one request 0, then the loop ends.
    EXPECT_EQ (requestsReceived (0), 0);
    app->systemRequestedQuit();
    EXPECT_EQ (loopEnds, 1);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return pedal->isIdle() && requestsReceived (0) == 1; }));
    app->systemRequestedQuit();
    EXPECT_EQ (loopEnds, 1);
    pumpPendingMessages();
    EXPECT_EQ (requestsReceived (0), 1);
}

TEST_F (ShellEndToEnd, QuitBeforeAnyStateQuerySendsNothing)
{
    plugIn();
    app->systemRequestedQuit();
    EXPECT_EQ (loopEnds, 1);
    pumpPendingMessages();
    EXPECT_TRUE (pedal->getReceived().empty());
}
