#pragma once

#include "link/LinkListenerList.h"
#include "link/machine.h"
#include "link/MIDIDeviceListener.h"
#include "link/MIDIMessageListener.h"
#include "platform/MidiPorts.h"

#include <functional>

/** The pedal's ports: which entries of the system's lists were chosen, and the opened ports.
    Owned by the MIDIUSBFsm. */
struct MIDIPortInfo
{
    int outIndex = -1;
    juce::String outName;
    int inIndex = -1;
    juce::String inName;
    std::unique_ptr<platform::MidiOutPort> output;
    std::unique_ptr<platform::MidiInPort> input;
    platform::MidiInputHandler* callback = nullptr;
};

//==============================================================================
/**
    The connection state machine: finds the pedal's ports by name, opens them, follows the
    connection through five states and is the one road by which MIDI reaches the pedal or
    comes back from it.

    Ticks, opening and closing run on the message thread; incoming messages and their dispatch
    on the MIDI input thread; sends on any thread.
*/
class MIDIUSBFsm : public machine,
                   public platform::MidiInputHandler
{
public:
    enum State
    {
        searching = 0,
        portsOpen = 1,
        busy = 2,
        idle = 3,
        closing = 4
    };

    enum Event
    {
        deviceFound = 0,
        deviceVanished = 1,
        disconnectRequested = 2,
        messageIn = 4,
        send = 5,
        trafficDone = 6,
        tick = 7
    };

    /** The text that port names are matched against. */
    static constexpr const char* deviceName = "Quorvel";

    /** Ticks spent in the closing state before searching again. */
    static constexpr int closingTickCount = 26;

    MIDIUSBFsm();
    ~MIDIUSBFsm();

    //==============================================================================
    /** Fires the message-in event for a message from the opened input; anything else is ignored. */
    void handleIncomingMidiMessage (platform::MidiInPort* source, const juce::MidiMessage& message);

    /** Partial SysEx is ignored. */
    void handlePartialSysexMessage (platform::MidiInPort*, const juce::uint8*, int, double) {}

    /** Closes both ports, then fires the disconnect-requested event. Message thread. */
    void requestDisconnect();

    /** Closes both ports without any event or report; the input has stopped delivering when
        this returns. For shutdown. */
    void closeAllPorts();

    /** Sends a complete message through the send event (dropped where the state forbids it). */
    void sendMessage (const juce::MidiMessage& message);

    /** The names of the opened ports as they were found (empty when none). Message thread. */
    juce::String getOutputName() const      { return portInfo->outName; }
    juce::String getInputName() const       { return portInfo->inName; }

    //==============================================================================
    /** Told of every incoming message (the packet layer's transport adapter). */
    LinkListenerList<MIDIMessageListener> messageListeners;

    /** Told of connection events (the device-connection manager). */
    LinkListenerList<MIDIDeviceListener> deviceListeners;

    /** Shows the alert for a port that could not be opened. The program shows the alert
        window; tests put a recorder in its place. */
    std::function<void (const juce::String& title)> showOpenFailure;

    /** Ticks spent so far in the closing state. */
    int closingTicks = 0;

private:
    //==============================================================================
    void handleIncomingMidi (platform::MidiInPort* source, const juce::MidiMessage& message) override;

    void searchPorts();
    void openPorts();
    void checkPorts();
    void closePorts();
    void closingTick();
    void dispatchIncoming (const juce::MidiMessage& message);
    void sendMidi (const juce::MidiMessage& message);
    void reportDisconnectRequest();

    void closeOutput();
    void closeInput();
    void callDeviceListeners (int event);

    std::unique_ptr<MIDIPortInfo> portInfo;

    // Guards the port pointers: a send from the MIDI thread never uses an output that a close
    // on the message thread is deleting. Ports are stopped and deleted outside it.
    juce::CriticalSection portLock;

    // The input whose messages are accepted; cleared before the input is stopped.
    std::atomic<platform::MidiInPort*> acceptedInput { nullptr };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDIUSBFsm)
};
