/*
 * Tests FirmwareManager as the hub between UI listeners and send listeners, and SendMsgHander as
 * the path that turns hub requests into bytes for a simulated pedal. HubRig builds a LinkTestRig
 * before taking the FirmwareManager singleton and keeps a recording UI listener registered for its
 * lifetime. The sender tests set MIDIManager's isCanSendUserMsg directly to choose whether the
 * state query counts as sent. A silent pedal records what arrives without answering.
 */
#include "LinkTestHelpers.h"

#include "link/DirectControlMessages.h"
#include "link/FirmwareManager.h"
#include "link/MVMIDIDeviceManager.h"
#include "link/SendMsgHander.h"
#include "support/RecordingUpdateListener.h"

namespace
{
    // Stands in for the sender by recording one event per call, with raw messages logged by length
    // only, so a test can check which requests the hub forwarded and in what order.
    struct RecordingSendListener : SendMsgListener
    {
        void requestFirmwareVersion() override                     { events.push_back ("version"); }
        void requestDisconnect() override                          { events.push_back ("disconnect"); }
        void enterUpdateMode() override                            { events.push_back ("enter update"); }
        void sendRawMessage (const juce::uint8*, int n) override   { events.push_back ("raw " + juce::String (n)); }

        std::vector<juce::String> events;
    };

    // Members are built in declaration order, so rig exists before FirmwareManager::getInstance
    // runs, and the destructor body unregisters ui before ui is destroyed.
    struct HubRig
    {
        HubRig()
        {
            hub->uiListeners.add (&ui);
        }

        ~HubRig()
        {
            hub->uiListeners.remove (&ui);
        }

        LinkTestRig rig;
        FirmwareManager* hub = FirmwareManager::getInstance();
        RecordingUpdateListener ui;
    };
}

TEST (FirmwareManagerTest, OnlyTheFirstStateOfAConnectionPasses)
{
    HubRig r;
    auto* devices = MVMIDIDeviceManager::getInstance();

    // Traced events: the first state passes before any connection event, and conectEvent(0)
    // reports "connected" and lets exactly one further state through.
    r.hub->deviceState (1);            // before any connection event: passes
    devices->conectEvent (0);
    r.hub->deviceState (1);
    // Dropped, because a second state in the same connection adds no event.
    r.hub->deviceState (0);
    devices->conectEvent (1);
    r.hub->deviceState (0);            // after a disconnection: passes
    devices->conectEvent (0);
    // Setting a path makes the next state report "chosen 1" instead of "chosen 0".
    r.hub->setFirmwarePath ("/tmp/firmware.bin");
    r.hub->deviceState (1);
    // Code 2 reaches the UI as "disconnect requested".
    devices->conectEvent (2);
    devices->conectEvent (7);          // printed, otherwise ignored

    EXPECT_EQ (r.ui.getEvents(), (std::vector<juce::String> {
        "state 1 chosen 0", "connected", "state 1 chosen 0", "disconnected", "state 0 chosen 0",
        "connected", "state 1 chosen 1", "disconnect requested" }));
    EXPECT_EQ (r.hub->getFirmwarePath(), "/tmp/firmware.bin");

    // Clearing resets both the firmwareFileChosen flag and the stored path.
    r.hub->clearFirmwarePath();
    EXPECT_FALSE (r.hub->firmwareFileChosen.load());
    EXPECT_TRUE (r.hub->getFirmwarePath().isEmpty());
}

TEST (FirmwareManagerTest, RequestsReachTheSender)
{
    HubRig r;
    RecordingSendListener sender;
    r.hub->sendListeners.add (&sender);
    const juce::uint8 bytes[] { 0x7E, 0x48, 0x09 };

    // enterUpdateMode forwards "enter update" and then "disconnect" to the sender, which gives the
    // first two expected events.
    r.hub->enterUpdateMode();
    r.hub->requestFirmwareVersion();
    // The last argument picks the route: 1 sends the bytes to the sender, 0 passes them to the UI
    // as "update 3", and 2 reaches neither.
    r.hub->rawMessage (3, bytes, 1);
    r.hub->rawMessage (3, bytes, 0);
    r.hub->rawMessage (3, bytes, 2);
    r.hub->firmwareVersion ("V 1.2.3");

    r.hub->sendListeners.remove (&sender);

    EXPECT_EQ (sender.events, (std::vector<juce::String> { "enter update", "disconnect", "version", "raw 3" }));
    EXPECT_EQ (r.ui.getEvents(), (std::vector<juce::String> { "update 3", "version V 1.2.3" }));
}

TEST (SendMsgHanderTest, EnterUpdateIsGatedButStillDisconnects)
{
    // The enter-update pair reaches the pedal only when the state query counts as sent. Both runs
    // still end in closing with "disconnected" reported.
    for (bool stateQuerySent : { false, true })
    {
        SCOPED_TRACE (stateQuerySent);
        HubRig r;
        SimulatedPedal pedal { r.rig.ports };
        pedal.silent = true;
        connectPedal (r.rig);
        // Set directly instead of running the state query, so the pedal's received list holds only
        // what enterUpdateMode sends.
        MIDIManager::getInstance()->isCanSendUserMsg = stateQuerySent;

        r.hub->enterUpdateMode();
        EXPECT_TRUE (pedal.waitUntilIdle());

        const std::vector<Bytes> expected { bytesOf (DirectControlMessages::enterUpdateCommand1()),
                                            bytesOf (DirectControlMessages::enterUpdateCommand2()) };
        EXPECT_EQ (pedal.getReceived(), stateQuerySent ? expected : std::vector<Bytes> {});
        EXPECT_EQ (pedal.enterUpdates.load(), stateQuerySent ? 1 : 0);
        EXPECT_EQ (r.rig.getState(), MIDIUSBFsm::closing);
        EXPECT_EQ (r.ui.getEvents(), (std::vector<juce::String> { "connected", "disconnected" }));
    }
}

TEST (SendMsgHanderTest, RawMessagesAreFramed)
{
    HubRig r;
    SimulatedPedal pedal { r.rig.ports };
    pedal.silent = true;
    connectPedal (r.rig);
    MIDIManager::getInstance()->isCanSendUserMsg = true;

    int firmwareMessages = 0;
    pedal.onFirmwareMessage = [&] (const juce::MemoryBlock&) { ++firmwareMessages; };

    const juce::uint8 bytes[] { 0x7E, 0x48, 0x09 };
    // Mode 1 wraps the three bytes between F0 and F7 as one SysEx message, and the pedal reports
    // it once as a firmware message.
    r.hub->rawMessage (3, bytes, 1);
    EXPECT_TRUE (pedal.waitUntilIdle());

    EXPECT_EQ (pedal.getReceived(), std::vector<Bytes> { hexBytes ("F0 7E 48 09 F7") });
    EXPECT_EQ (firmwareMessages, 1);
}

TEST (SendMsgHanderTest, PumpStartsOnItsThreadAtTenMilliseconds)
{
    LinkTestRig rig;
    auto* sender = SendMsgHander::getInstance();
    // The send thread is expected to exit within 60 seconds. After that, the rig's clock must show
    // a 10 ms timer registered for it.
    ASSERT_TRUE (sender->sendThread.waitForThreadToExit (60000));
    EXPECT_EQ (rig.clock.getTimerPeriod (sender->sendThread), 10);
}
