#include "LinkTestHelpers.h"

#include "core/ConstVar.h"
#include "link/DirectControlMessages.h"
#include "link/FirmwareManager.h"
#include "support/MessagePump.h"
#include "support/RecordingUpdateListener.h"

#include <atomic>
#include <thread>

namespace
{
    struct PedalRig
    {
        PedalRig()   { FirmwareManager::getInstance()->uiListeners.add (&ui); }
        ~PedalRig()  { if (auto* hub = FirmwareManager::getInstanceWithoutCreating()) hub->uiListeners.remove (&ui); }

        /** Opens the ports and runs the handshake's state query. */
        void handshake()
        {
            connectPedal (rig);
            MIDIManager::getInstance()->sendDeviceState();
            rig.clock.runDelayedCalls();
        }

        /** Runs the message loop until the pedal has nothing more to handle or send. */
        void settle()
        {
            EXPECT_TRUE (rig.waitFor ([this] { return pedal.isIdle(); }));
            pumpPendingMessages();
        }

        LinkTestRig rig;
        SimulatedPedal pedal { rig.ports };
        RecordingUpdateListener ui;
    };
}

TEST (EndToEnd, FoundStateOneThenVersion)
{
    PedalRig r;
    ConstVar::getInstance()->presetStoreReady = true;
    r.handshake();

    ASSERT_TRUE (r.rig.waitFor ([&] { return r.ui.count ("state") > 0; }));
    r.settle();
    EXPECT_EQ (r.ui.getEvents(), (std::vector<juce::String> { "connected", "state 1 chosen 0" }));

    MIDIManager::getInstance()->sendDirect (DirectControlMessages::firmwareVersionPoll());
    ASSERT_TRUE (r.rig.waitFor ([&] { return r.ui.has ("version V 1.2.3"); }));
    r.settle();
    EXPECT_EQ (r.rig.getState(), MIDIUSBFsm::idle);

    // The storage-mode request reaches the pedal with its value.
    std::atomic<int> hooked { -1 };
    r.pedal.onStorageModeRequest = [&] (int value) { hooked = value; };
    EXPECT_TRUE (MIDIManager::getInstance()->sendStorageModeRequest (1));
    r.settle();
    EXPECT_EQ (hooked.load(), 1);
    EXPECT_EQ (r.pedal.getReceived().back(), bytesOf (DirectControlMessages::storageModeRequest (1)));
}

TEST (EndToEnd, FirstStateIsZeroUntilThePresetStoreIsReady)
{
    PedalRig r;
    ConstVar::getInstance()->presetStoreReady = false;
    r.handshake();

    ASSERT_TRUE (r.rig.waitFor ([&] { return r.ui.count ("state") > 0; }));
    r.settle();
    EXPECT_EQ (r.ui.getEvents(), (std::vector<juce::String> { "connected", "state 0 chosen 0" }));
}

TEST (EndToEnd, PedalInUpdateModeReportsZero)
{
    PedalRig r;
    ConstVar::getInstance()->presetStoreReady = true;
    r.pedal.mode = 0;
    r.handshake();

    ASSERT_TRUE (r.rig.waitFor ([&] { return r.ui.count ("state") > 0; }));
    EXPECT_EQ (r.ui.getEvents(), (std::vector<juce::String> { "connected", "state 0 chosen 0" }));
}

TEST (EndToEnd, QueuedVersionReadIsAnswered)
{
    PedalRig r;
    r.pedal.setVersion (0, 3, 1, 4);
    r.handshake();
    FirmwareManager::getInstance()->requestFirmwareVersion();
    r.rig.pump (2);
    ASSERT_TRUE (r.rig.waitFor ([&] { return r.ui.has ("version B 3.1.4"); }));
}

TEST (EndToEnd, PedalVanishesAndTheSearchResumes)
{
    PedalRig r;
    ConstVar::getInstance()->presetStoreReady = true;
    r.handshake();
    ASSERT_TRUE (r.rig.waitFor ([&] { return r.ui.count ("state") > 0; }));
    r.settle();

    r.pedal.unplug();
    r.rig.tick();
    EXPECT_EQ (r.rig.getState(), MIDIUSBFsm::closing);
    EXPECT_TRUE (r.ui.has ("disconnected"));

    r.pedal.plugIn();
    r.rig.tick (MIDIUSBFsm::closingTickCount + 1);
    EXPECT_EQ (r.rig.getState(), MIDIUSBFsm::portsOpen);

    // The first state of the new connection passes again.
    r.ui.clear();
    MIDIManager::getInstance()->sendDeviceState();
    r.rig.clock.runDelayedCalls();
    ASSERT_TRUE (r.rig.waitFor ([&] { return r.ui.count ("state") > 0; }));
    EXPECT_EQ (r.ui.getEvents().front(), "state 1 chosen 0");
}

TEST (EndToEnd, SilentPedalAnswersNothing)
{
    PedalRig r;
    r.pedal.silent = true;
    r.handshake();
    r.settle();
    EXPECT_EQ (r.ui.getEvents(), std::vector<juce::String> { "connected" });
    EXPECT_EQ (r.pedal.getReceived().size(), 2u);
}

TEST (EndToEnd, MalformedSysExLeavesTheLinkWorking)
{
    PedalRig r;
    r.handshake();
    r.settle();

    const auto version = SimulatedPedal::makeChunks ({ 0x0A, 0x20, 0x04, 0x00, 1, 4, 5, 6 })[0];

    for (auto& junk : { hexBytes ("F0 F7"), hexBytes ("F0"), hexBytes ("F0 7E"), hexBytes ("F0 21 25 7E 4B 51 2D 0A 11 04 00 00"),
                        Bytes (version.begin(), version.end() - 4), hexBytes ("F0 21 25 7E 4B 51 2D 0A 11 7F 7F 00 00 7F 7F F7") })
        r.pedal.sendRaw (junk);

    r.pedal.sendRaw (version);
    ASSERT_TRUE (r.rig.waitFor ([&] { return r.ui.has ("version V 4.5.6"); }));
}

//==============================================================================
TEST (EndToEnd, DisconnectingWhileThePedalSendsCannotHang)
{
    PedalRig r;
    r.handshake();

    // Version replies, one after another, each parsed under the message-thread lock.
    const auto reply = SimulatedPedal::makeChunks ({ 0x0A, 0x20, 0x04, 0x00, 1, 1, 2, 3 })[0];
    r.pedal.startStreaming (reply);
    ASSERT_TRUE (r.rig.waitFor ([&] { return r.ui.has ("version V 1.2.3"); }));

    for (int round = 0; round < 20; ++round)
    {
        // Let the pedal get a reply under way, so that it waits for this thread's lock...
        juce::Thread::sleep (1);

        // ...while this thread closes the input that is delivering it. A delivery under way
        // makes it a request while busy; either way the machine closes and searches again.
        MIDIManager::getInstance()->fsm.requestDisconnect();

        for (int tick = 0; tick < 100 && r.rig.getState() != MIDIUSBFsm::closing; ++tick)
        {
            pumpPendingMessages();
            r.rig.tick();
        }

        ASSERT_EQ (r.rig.getState(), MIDIUSBFsm::closing);
        r.rig.tick (MIDIUSBFsm::closingTickCount + 1);

        // Connected again (the stream may already have made it busy).
        const auto state = r.rig.getState();
        ASSERT_TRUE (state == MIDIUSBFsm::portsOpen || state == MIDIUSBFsm::busy || state == MIDIUSBFsm::idle) << state;
        pumpPendingMessages();
    }

    r.pedal.stopStreaming();
    EXPECT_TRUE (r.rig.waitFor ([&] { return r.pedal.isIdle(); }));
}

TEST (EndToEnd, QuittingWhileThePedalSendsIsSafe)
{
    // A window's listener that is still busy with a pedal message when the window goes: it
    // lingers until it has been taken off the list, then a moment longer.
    struct LingeringListener : public RecordingUpdateListener
    {
        void updateMessage (int length, const juce::uint8* bytes) override
        {
            RecordingUpdateListener::updateMessage (length, bytes);

            if (lingered.exchange (true))
                return;

            inside = true;

            while (FirmwareManager::getInstance()->uiListeners.contains (this))
                std::this_thread::yield();

            juce::Thread::sleep (20);
            finished = true;
        }

        std::atomic<bool> lingered { false }, inside { false }, finished { false };
    };

    for (int round = 0; round < 5; ++round)
    {
        LinkTestRig rig;
        SimulatedPedal pedal { rig.ports };
        auto listener = std::make_unique<LingeringListener>();
        FirmwareManager::getInstance()->uiListeners.add (listener.get());

        connectPedal (rig);

        // Version replies need the message thread; raw update messages reach the listener on
        // the pedal's own thread. The loop runs while both stream.
        pedal.startStreaming (SimulatedPedal::makeChunks ({ 0x0A, 0x20, 0x04, 0x00, 1, 1, 2, 3 })[0]);
        ASSERT_TRUE (rig.waitFor ([&] { return listener->has ("version V 1.2.3"); }));
        pedal.startStreaming (hexBytes ("F0 7E 48 01 F7"));
        ASSERT_TRUE (rig.waitFor ([&] { return listener->inside.load(); }));

        // The window goes first, on the message thread, while its listener is mid-call: the
        // removal waits for that call to end.
        FirmwareManager::getInstance()->uiListeners.remove (listener.get());
        EXPECT_TRUE (listener->finished);
        const auto heard = listener->getEvents().size();
        pumpPendingMessages();
        EXPECT_EQ (listener->getEvents().size(), heard);
        listener.reset();

        // ...then the singletons, newest first, with the pedal still sending and the loop running.
        pumpPendingMessages();
        LinkTestRig::shutDownLink();
        EXPECT_EQ (MIDIManager::getInstanceWithoutCreating(), nullptr);
        EXPECT_EQ (FirmwareManager::getInstanceWithoutCreating(), nullptr);
        pedal.stopStreaming();
        EXPECT_TRUE (rig.waitFor ([&] { return pedal.isIdle(); }));
    }
}
