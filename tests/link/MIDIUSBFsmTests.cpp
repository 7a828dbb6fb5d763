/*
 * Tests the MIDIUSBFsm connection state machine held by MIDIManager: its transition table, the
 * closing countdown, port discovery by name, and how disconnects are reported and carried out from
 * different threads. Each case builds a fresh LinkTestRig with a SimulatedPedal on the rig's
 * in-process ports. Time advances only through rig.tick, so every state check follows a known
 * number of steps. driveLinkTo brings the machine to a chosen starting state, and ConnectionRig
 * adds a recording UI listener on FirmwareManager for the connected and disconnected reports.
 */
#include "LinkTestHelpers.h"

#include "link/DirectControlMessages.h"
#include "link/FirmwareManager.h"
#include "support/RecordingUpdateListener.h"

namespace
{
    /** A rig with a recording UI listener on the hub. */
    struct ConnectionRig
    {
        ConnectionRig()   { FirmwareManager::getInstance()->uiListeners.add (&ui); }
        // Uses getInstanceWithoutCreating, so a test that has already shut the singletons down
        // does not create FirmwareManager again just to unregister.
        ~ConnectionRig()  { if (auto* hub = FirmwareManager::getInstanceWithoutCreating()) hub->uiListeners.remove (&ui); }

        LinkTestRig rig;
        RecordingUpdateListener ui;
    };

    /** Drives the machine into a state with a pedal that answers nothing. */
    void driveLinkTo (LinkTestRig& rig, SimulatedPedal& pedal, int state)
    {
        auto& fsm = MIDIManager::getInstance()->fsm;

        // A fresh rig already starts in searching, so that state needs no steps.
        if (state == MIDIUSBFsm::searching)
            return;

        connectPedal (rig);

        if (state == MIDIUSBFsm::idle)
        {
            // The first incoming message takes the machine through busy to idle.
            pedal.sendRaw (hexBytes ("90 40 7F"));
            // Waits for the pedal's delivery to finish, so the check below sees idle rather than
            // busy.
            EXPECT_TRUE (pedal.waitUntilIdle());
        }
        else if (state == MIDIUSBFsm::closing)
        {
            // From portsOpen, a request moves straight to closing.
            fsm.requestDisconnect();
        }

        // portsOpen needs nothing beyond connectPedal. Any state not handled above, busy included,
        // fails here.
        ASSERT_EQ (fsm.getState(), state);
    }
}

TEST (MIDIUSBFsmTest, TransitionTable)
{
    // The transitions a test can reach from outside, with their effect on the state.
    struct Case { int from; int event; int to; };

    // The last two rows fire bare event numbers that the machine is expected to ignore while
    // closing.
    const Case cases[] {
        { MIDIUSBFsm::searching, MIDIUSBFsm::send,                MIDIUSBFsm::searching },
        { MIDIUSBFsm::searching, MIDIUSBFsm::disconnectRequested, MIDIUSBFsm::searching },
        { MIDIUSBFsm::searching, MIDIUSBFsm::trafficDone,         MIDIUSBFsm::searching },
        { MIDIUSBFsm::searching, MIDIUSBFsm::tick,                MIDIUSBFsm::portsOpen },   // finds the pedal
        { MIDIUSBFsm::portsOpen, MIDIUSBFsm::send,                MIDIUSBFsm::portsOpen },
        { MIDIUSBFsm::portsOpen, MIDIUSBFsm::trafficDone,         MIDIUSBFsm::portsOpen },
        { MIDIUSBFsm::portsOpen, MIDIUSBFsm::tick,                MIDIUSBFsm::portsOpen },
        { MIDIUSBFsm::portsOpen, MIDIUSBFsm::deviceVanished,      MIDIUSBFsm::closing },
        { MIDIUSBFsm::portsOpen, MIDIUSBFsm::disconnectRequested, MIDIUSBFsm::closing },
        { MIDIUSBFsm::idle,      MIDIUSBFsm::send,                MIDIUSBFsm::idle },        // busy, then traffic done
        { MIDIUSBFsm::idle,      MIDIUSBFsm::tick,                MIDIUSBFsm::idle },
        { MIDIUSBFsm::idle,      MIDIUSBFsm::deviceVanished,      MIDIUSBFsm::closing },
        { MIDIUSBFsm::idle,      MIDIUSBFsm::disconnectRequested, MIDIUSBFsm::closing },
        { MIDIUSBFsm::idle,      MIDIUSBFsm::deviceFound,         MIDIUSBFsm::idle },
        { MIDIUSBFsm::closing,   MIDIUSBFsm::send,                MIDIUSBFsm::closing },
        { MIDIUSBFsm::closing,   MIDIUSBFsm::messageIn,           MIDIUSBFsm::closing },
        { MIDIUSBFsm::closing,   MIDIUSBFsm::tick,                MIDIUSBFsm::closing },
        { MIDIUSBFsm::closing,   MIDIUSBFsm::trafficDone,         MIDIUSBFsm::searching },
        { MIDIUSBFsm::closing,   95,                              MIDIUSBFsm::closing },
        { MIDIUSBFsm::closing,   96,                              MIDIUSBFsm::closing },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.from) + " x " + juce::String (c.event));
        // A new rig per case keeps each transition independent of the one before.
        LinkTestRig rig;
        SimulatedPedal pedal { rig.ports };
        pedal.silent = true;
        driveLinkTo (rig, pedal, c.from);

        auto& fsm = MIDIManager::getInstance()->fsm;
        auto message = DirectControlMessages::stateQuery2();
        // Only send and messageIn carry a message; every other event is fired with nullptr.
        fsm.fireEvent (c.event, c.event == MIDIUSBFsm::send || c.event == MIDIUSBFsm::messageIn ? &message : nullptr);
        EXPECT_EQ (fsm.getState(), c.to);
    }
}

TEST (MIDIUSBFsmTest, ClosingCountsDownTwentySixTicks)
{
    ConnectionRig c;
    SimulatedPedal pedal { c.rig.ports };
    connectPedal (c.rig);

    pedal.unplug();
    c.rig.tick();
    EXPECT_EQ (c.rig.getState(), MIDIUSBFsm::closing);
    EXPECT_EQ (c.ui.getEvents(), (std::vector<juce::String> { "connected", "disconnected" }));

    // The pedal is back before the countdown ends, but it is not looked for until the machine
    // returns to searching.
    pedal.plugIn();
    // Counting from the disconnect tick, ticks 1 to 25 keep the machine closing. Tick 26 moves it
    // to searching, and tick 27 reopens the ports.
    c.rig.tick (25);
    EXPECT_EQ (c.rig.getState(), MIDIUSBFsm::closing);
    c.rig.tick();
    EXPECT_EQ (c.rig.getState(), MIDIUSBFsm::searching);
    // Still one "connected", because reaching searching reports nothing.
    EXPECT_EQ (c.ui.count ("connected"), 1);

    c.rig.tick();
    EXPECT_EQ (c.rig.getState(), MIDIUSBFsm::portsOpen);
    EXPECT_EQ (c.ui.count ("connected"), 2);
}

TEST (MIDIUSBFsmTest, PortsAreFoundByName)
{
    struct Case { const char* name; std::vector<const char*> outputs; std::vector<const char*> inputs;
                  bool found; const char* outName; const char* inName; };

    // A port matches when its name contains the pedal name with the same case, and the ports open
    // only if both an output and an input match. With several matches, the first listed of each
    // kind is used, so "Quorvel A" and "Quorvel B" are paired. A matched name is kept even when
    // the other side is missing.
    const Case cases[] {
        { "pedal",                 { "Quorvel" },                   { "Quorvel" },              true,  "Quorvel", "Quorvel" },
        { "only an output",        { "Quorvel" },                   { "Synth" },                false, "Quorvel", "" },
        { "only an input",         { "Synth" },                     { "Quorvel" },              false, "", "Quorvel" },
        { "lower case",            { "quorvel" },                   { "quorvel" },              false, "", "" },
        { "first of each listed",  { "Synth", "Quorvel A", "Quorvel B" }, { "Quorvel B", "Quorvel A" }, true, "Quorvel A", "Quorvel B" },
        { "name inside a longer",  { "USB Quorvel MIDI 1" },        { "USB Quorvel MIDI 1" },   true,  "USB Quorvel MIDI 1", "USB Quorvel MIDI 1" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LinkTestRig rig;

        for (auto* n : c.outputs) rig.ports.addOutput (n);
        for (auto* n : c.inputs)  rig.ports.addInput (n);

        // One tick runs the search for the ports added above.
        rig.tick();
        auto& fsm = MIDIManager::getInstance()->fsm;
        EXPECT_EQ (fsm.getState(), c.found ? MIDIUSBFsm::portsOpen : MIDIUSBFsm::searching);
        EXPECT_EQ (fsm.getOutputName(), juce::String (c.outName));
        EXPECT_EQ (fsm.getInputName(), juce::String (c.inName));
    }
}

TEST (MIDIUSBFsmTest, PresenceCheckIgnoresCase)
{
    LinkTestRig rig;
    auto output = rig.ports.addOutput ("Quorvel");
    rig.ports.addInput ("Quorvel");
    rig.tick();
    ASSERT_EQ (rig.getState(), MIDIUSBFsm::portsOpen);

    // Once connected, the per-tick presence check compares names ignoring case, unlike the initial
    // search. So swapping the output for "QUORVEL" keeps the link open.
    rig.ports.remove (output);
    rig.ports.addOutput ("QUORVEL");
    rig.tick();
    EXPECT_EQ (rig.getState(), MIDIUSBFsm::portsOpen);
}

TEST (MIDIUSBFsmTest, DisconnectWhileBusyIsReportedAsARequest)
{
    struct Case { const char* name; int state; std::vector<juce::String> events; };

    // From portsOpen and from idle, a request closes at once and the UI hears "disconnected".
    const Case cases[] {
        { "just opened", MIDIUSBFsm::portsOpen, { "connected", "disconnected" } },
        { "idle",        MIDIUSBFsm::idle,      { "connected", "disconnected" } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ConnectionRig r;
        SimulatedPedal pedal { r.rig.ports };
        pedal.silent = true;
        driveLinkTo (r.rig, pedal, c.state);

        MIDIManager::getInstance()->fsm.requestDisconnect();
        EXPECT_EQ (r.rig.getState(), MIDIUSBFsm::closing);
        EXPECT_EQ (r.ui.getEvents(), c.events);
    }

    // While busy: the disconnect request arrives in the middle of a dispatch. (Its ports stay
    // open: closing an input from inside its own delivery is what the command sender avoids.)
    ConnectionRig r;
    SimulatedPedal pedal { r.rig.ports };
    pedal.silent = true;
    connectPedal (r.rig);

    // Fires disconnectRequested from inside the machine's own dispatch of the first incoming
    // message and records the state it saw then. std::exchange disarms it, so later messages do
    // nothing.
    struct Disconnecting : MIDIMessageListener
    {
        void onMessage (const juce::MidiMessage&) override
        {
            if (std::exchange (armed, false))
            {
                stateDuring = MIDIManager::getInstance()->fsm.getState();
                MIDIManager::getInstance()->fsm.fireEvent (MIDIUSBFsm::disconnectRequested, nullptr);
            }
        }

        bool armed = true;
        int stateDuring = -1;
    } disconnecting;

    auto& fsm = MIDIManager::getInstance()->fsm;
    fsm.messageListeners.add (&disconnecting);
    pedal.sendRaw (hexBytes ("90 40 7F"));
    EXPECT_TRUE (pedal.waitUntilIdle());
    fsm.messageListeners.remove (&disconnecting);

    // Mid-dispatch the machine is busy, so the request is reported as "disconnect requested" and
    // the dispatch still ends in idle. A later requestDisconnect from idle does close.
    EXPECT_EQ (disconnecting.stateDuring, MIDIUSBFsm::busy);
    EXPECT_EQ (fsm.getState(), MIDIUSBFsm::idle);
    EXPECT_EQ (r.ui.getEvents(), (std::vector<juce::String> { "connected", "disconnect requested" }));

    fsm.requestDisconnect();
    EXPECT_EQ (fsm.getState(), MIDIUSBFsm::closing);
    EXPECT_EQ (r.ui.getEvents(), (std::vector<juce::String> { "connected", "disconnect requested", "disconnected" }));
}

TEST (MIDIUSBFsmTest, ADisconnectAskedForOnTheMidiThreadClosesThePortsFromTheMessageThread)
{
    // A listener reacting to a pedal message asks the hub to disconnect, on the MIDI input
    // thread that is delivering that message.
    ConnectionRig r;
    SimulatedPedal pedal { r.rig.ports };
    pedal.silent = true;
    connectPedal (r.rig);

    // Asks the hub to disconnect on the first update only. onMessageThread starts true, so the
    // check below passes only if the call is seen off the message thread.
    struct Disconnecting : UpdateUIListener
    {
        void updateMessage (int, const juce::uint8*) override
        {
            if (! asked.exchange (true))
            {
                onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
                FirmwareManager::getInstance()->requestDisconnect();
            }
        }

        std::atomic<bool> asked { false }, onMessageThread { true };
    } disconnecting;

    // The count of ports deleted inside their own delivery must be unchanged afterwards. That
    // shows the close happened outside the MIDI input thread, and waitFor gives the message thread
    // time to reach closing.
    const auto deletedBefore = platform::InProcessMidiPorts::getNumPortsDeletedInTheirOwnDelivery();
    FirmwareManager::getInstance()->uiListeners.add (&disconnecting);
    pedal.sendRaw (hexBytes ("F0 7E 48 01 F7"));
    EXPECT_TRUE (pedal.waitUntilIdle());

    EXPECT_TRUE (disconnecting.asked);
    EXPECT_FALSE (disconnecting.onMessageThread);
    EXPECT_TRUE (r.rig.waitFor ([&] { return MIDIManager::getInstance()->fsm.getState() == MIDIUSBFsm::closing; }));
    FirmwareManager::getInstance()->uiListeners.remove (&disconnecting);

    EXPECT_EQ (platform::InProcessMidiPorts::getNumPortsDeletedInTheirOwnDelivery(), deletedBefore);
    EXPECT_EQ (r.ui.count ("disconnected"), 1);
}

TEST (MIDIUSBFsmTest, FailedOpenShowsTheAlertAndStillReportsTheConnection)
{
    ConnectionRig r;
    SimulatedPedal pedal { r.rig.ports };
    // Every port open fails while the pedal is present, yet the machine goes to portsOpen, reports
    // "connected" and shows two alerts.
    r.rig.ports.setOpeningFails (true);
    r.rig.tick();

    EXPECT_EQ (r.rig.getState(), MIDIUSBFsm::portsOpen);
    EXPECT_EQ (r.rig.alerts.size(), 2);
    EXPECT_TRUE (r.rig.alerts[0].startsWith ("Device recognition failed"));
    EXPECT_EQ (r.ui.getEvents(), std::vector<juce::String> { "connected" });

    // Sends go nowhere while a port is missing.
    MIDIManager::getInstance()->sendDirect (DirectControlMessages::stateQuery2());
    EXPECT_TRUE (pedal.waitUntilIdle());
    // Nothing arrives, because the send had no open output.
    EXPECT_TRUE (pedal.getReceived().empty());
}

TEST (MIDIUSBFsmTest, MessagesFromOtherInputsAreIgnored)
{
    LinkTestRig rig;
    SimulatedPedal pedal { rig.ports };
    auto other = rig.ports.addInput ("Synth");
    connectPedal (rig);

    // A port on another device that delivers to the machine all the same.
    auto& fsm = MIDIManager::getInstance()->fsm;
    // Opens the other device's input with the machine itself as callback, so its note-on reaches
    // the machine. The state stays portsOpen, while the same kind of note from the pedal's input
    // moves it to idle.
    auto foreign = rig.ports.openInput (other->getInfo().identifier, fsm);
    foreign->start();
    other->send (juce::MidiMessage::noteOn (1, 60, 1.0f));
    EXPECT_EQ (rig.getState(), MIDIUSBFsm::portsOpen);

    pedal.sendRaw (hexBytes ("90 40 7F"));
    EXPECT_TRUE (pedal.waitUntilIdle());
    EXPECT_EQ (rig.getState(), MIDIUSBFsm::idle);
    foreign->stop();
}

TEST (MIDIUSBFsmTest, StateQueryIsScheduledAndPauses)
{
    LinkTestRig rig;
    SimulatedPedal pedal { rig.ports };
    pedal.silent = true;
    connectPedal (rig);
    auto* manager = MIDIManager::getInstance();
    // A fresh link starts with user messages not yet allowed.
    EXPECT_FALSE (manager->isCanSendUserMsg.load());

    manager->sendDeviceState();
    // sendDeviceState only schedules the query: one 1000 ms delayed call is pending and nothing
    // has been sent yet.
    EXPECT_EQ (rig.clock.getPendingDelays(), std::vector<int> { 1000 });
    EXPECT_TRUE (pedal.waitUntilIdle());
    EXPECT_TRUE (pedal.getReceived().empty());

    // Drains earlier pauses, so the list checked below holds only those made by the delayed call.
    // Running it sends both state queries in order with one 100 ms pause and sets
    // isCanSendUserMsg.
    rig.clock.takePauses();
    rig.clock.runDelayedCalls();
    EXPECT_TRUE (pedal.waitUntilIdle());

    EXPECT_TRUE (manager->isCanSendUserMsg.load());
    EXPECT_EQ (rig.clock.takePauses(), std::vector<int> { 100 });
    EXPECT_EQ (pedal.getReceived(), (std::vector<Bytes> { bytesOf (DirectControlMessages::stateQuery1()),
                                                          bytesOf (DirectControlMessages::stateQuery2()) }));

    // The flag survives a disconnection.
    manager->fsm.requestDisconnect();
    EXPECT_TRUE (manager->isCanSendUserMsg.load());
}

TEST (MIDIUSBFsmTest, TickStartsWithTheDeviceManager)
{
    LinkTestRig rig;
    // A fresh rig is expected to have MIDIManager's timer already running at 100 ms, which is the
    // tick that drives the machine.
    EXPECT_EQ (rig.clock.getTimerPeriod (*MIDIManager::getInstance()), 100);
}
