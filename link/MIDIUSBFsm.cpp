/*
 * Runs the pedal's connection as a table of transitions, each naming a state, an event, the next
 * state and an action that calls back into this object. A tick in searching looks for ports named
 * after deviceName and fires deviceFound, which opens them. Ticks in the open states check that
 * the pedal is still listed. A vanished pedal or a disconnect request leads to closing, which
 * counts ticks before searching again. Port pointers change only under portLock and are deleted
 * outside it.
 */
#include "link/MIDIUSBFsm.h"

#include "link/MessageThreadLockGate.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    MIDIUSBFsm& fsmOf (void* owner)                        { return *static_cast<MIDIUSBFsm*> (owner); }
    const juce::MidiMessage& messageOf (void* data)        { return *static_cast<const juce::MidiMessage*> (data); }

    // Returns the index of the first device whose name contains deviceName and stores that name;
    // with no match it returns -1 and an empty name, which searchPorts treats as not found.
    int findFirstPedalPort (const juce::Array<juce::MidiDeviceInfo>& devices, juce::String& name)
    {
        for (int i = 0; i < devices.size(); ++i)
        {
            if (devices.getReference (i).name.contains (MIDIUSBFsm::deviceName))
            {
                name = devices.getReference (i).name;
                return i;
            }
        }

        name = {};
        return -1;
    }
}

MIDIUSBFsm::MIDIUSBFsm()
    : machine (5, 96, this),
      portInfo (std::make_unique<MIDIPortInfo>())
{
    portInfo->callback = this;

    // Every action casts its first argument back to this object and its second to the event's
    // message, so the machine is given this as owner.
    const Action open         = [] (void* f, void*)    { fsmOf (f).openPorts(); };
    const Action search       = [] (void* f, void*)    { fsmOf (f).searchPorts(); };
    const Action close        = [] (void* f, void*)    { fsmOf (f).closePorts(); };
    const Action dispatch     = [] (void* f, void* m)  { fsmOf (f).dispatchIncoming (messageOf (m)); };
    const Action sendAction   = [] (void* f, void* m)  { fsmOf (f).sendMidi (messageOf (m)); };
    const Action check        = [] (void* f, void*)    { fsmOf (f).checkPorts(); };
    const Action report       = [] (void* f, void*)    { fsmOf (f).reportDisconnectRequest(); };
    const Action countdown    = [] (void* f, void*)    { fsmOf (f).closingTick(); };
    const Action nothing      = [] (void*, void*)      {};

    // Each tick in searching rescans; a complete find fires deviceFound from inside that action,
    // moving to portsOpen and opening the ports.
    addTransition (searching, deviceFound,         portsOpen, open);
    addTransition (searching, tick,                searching, search);

    addTransition (portsOpen, deviceVanished,      closing,   close);
    addTransition (portsOpen, disconnectRequested, closing,   close);
    addTransition (portsOpen, messageIn,           busy,      dispatch);
    addTransition (portsOpen, send,                portsOpen, sendAction);
    addTransition (portsOpen, tick,                portsOpen, check);

    // While busy, a disconnect request only reports event 2 and stays busy; busy lists no
    // deviceVanished, so closing comes after trafficDone reaches idle.
    addTransition (busy,      disconnectRequested, busy,      report);
    addTransition (busy,      messageIn,           busy,      dispatch);
    addTransition (busy,      send,                busy,      sendAction);
    addTransition (busy,      trafficDone,         idle,      nothing);
    addTransition (busy,      tick,                busy,      check);

    addTransition (idle,      deviceVanished,      closing,   close);
    addTransition (idle,      disconnectRequested, closing,   close);
    addTransition (idle,      messageIn,           busy,      dispatch);
    addTransition (idle,      send,                busy,      sendAction);
    addTransition (idle,      tick,                idle,      check);

    // Closing has no transition for send or messageIn; its own countdown fires trafficDone to
    // return to searching.
    addTransition (closing,   trafficDone,         searching, nothing);
    addTransition (closing,   tick,                closing,   countdown);

    showOpenFailure = [] (const juce::String& title)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, title, {});
    };
}

MIDIUSBFsm::~MIDIUSBFsm()
{
    // Stops the input (waiting for a delivery that is running) while everything a delivery
    // may touch still exists.
    closeAllPorts();
}

void MIDIUSBFsm::closeAllPorts()
{
    closeOutput();
    closeInput();
}

//==============================================================================
void MIDIUSBFsm::handleIncomingMidi (platform::MidiInPort* source, const juce::MidiMessage& message)
{
    handleIncomingMidiMessage (source, message);
}

// Only the accepted input's messages become messageIn, so late deliveries from a port being closed
// are dropped; the const_cast only passes the address as event data.
void MIDIUSBFsm::handleIncomingMidiMessage (platform::MidiInPort* source, const juce::MidiMessage& message)
{
    if (source != nullptr && source == acceptedInput.load())
        fireEvent (messageIn, const_cast<juce::MidiMessage*> (&message));
}

void MIDIUSBFsm::sendMessage (const juce::MidiMessage& message)
{
    fireEvent (send, const_cast<juce::MidiMessage*> (&message));
}

// Ports close before the event: in portsOpen or idle, closePorts then only resets the counter and
// reports 1; in busy, 2 is reported.
void MIDIUSBFsm::requestDisconnect()
{
    closeOutput();
    closeInput();
    fireEvent (disconnectRequested, nullptr);
}

//==============================================================================
void MIDIUSBFsm::searchPorts()
{
    // Both an output and an input must match before deviceFound fires; indices and names stay in
    // portInfo for openPorts and checkPorts.
    auto& ports = platform::getMidiPortSystem();

    portInfo->outIndex = findFirstPedalPort (ports.getOutputs(), portInfo->outName);
    portInfo->inIndex = findFirstPedalPort (ports.getInputs(), portInfo->inName);

    if (portInfo->outIndex >= 0 && portInfo->inIndex >= 0)
        fireEvent (deviceFound, nullptr);
}

void MIDIUSBFsm::openPorts()
{
    auto& ports = platform::getMidiPortSystem();
    const auto failureTitle = TRANS ("Device recognition failed, your Device may be occupied by other applications. "
                                     "Please try to close related applications and try again.");

    {
        // Opening takes the MIDI service's own locks, which a delivery may be holding.
        const MessageThreadLockGate::ScopedPortChange portChange;

        // An output already open under the found name is kept rather than reopened.
        const bool keepOutput = portInfo->output != nullptr
                                 && portInfo->output->getDeviceInfo().name.equalsIgnoreCase (portInfo->outName);

        if (! keepOutput)
        {
            const auto outputs = ports.getOutputs();
            std::unique_ptr<platform::MidiOutPort> opened;

            if (juce::isPositiveAndBelow (portInfo->outIndex, outputs.size()))
                opened = ports.openOutput (outputs.getReference (portInfo->outIndex).identifier);

            const bool failed = opened == nullptr;

            {
                const juce::ScopedLock sl (portLock);
                // Swapped under portLock so a send never sees a half-replaced output; the old
                // port, now in opened, is deleted after the lock is released.
                std::swap (portInfo->output, opened);
            }

            opened.reset();     // the old output, if there was one

            // A failed output open shows the alert, but the input is still opened and event 0 is
            // still reported.
            if (failed && showOpenFailure)
                showOpenFailure (failureTitle);
        }

        // Cleared before the old input goes, so nothing it still delivers is accepted.
        acceptedInput.store (nullptr);

        {
            std::unique_ptr<platform::MidiInPort> old;

            {
                const juce::ScopedLock sl (portLock);
                old = std::move (portInfo->input);
            }

            if (old != nullptr)
            {
                // Deleting waits for a delivery that is running; that delivery must not be
                // left waiting for this thread.
                const MessageThreadLockGate::ScopedPortChange portChange;
                old->stop();
                old.reset();
            }
        }

        const auto inputs = ports.getInputs();
        juce::String identifier;

        if (juce::isPositiveAndBelow (portInfo->inIndex, inputs.size()))
            identifier = inputs.getReference (portInfo->inIndex).identifier;

        auto input = ports.openInput (identifier, *portInfo->callback);
        auto* opened = input.get();

        {
            const juce::ScopedLock sl (portLock);
            portInfo->input = std::move (input);
        }

        // acceptedInput is set before start so the input's first delivery is already accepted.
        if (opened != nullptr)
        {
            acceptedInput.store (opened);
            opened->start();
        }
        else if (showOpenFailure)
        {
            showOpenFailure (failureTitle);
        }
    }

    callDeviceListeners (0);
}

// inIndex is -1 after closeInput, for example after requestDisconnect, so the pedal counts as gone
// without a rescan.
void MIDIUSBFsm::checkPorts()
{
    if (portInfo->inIndex == -1)
    {
        fireEvent (deviceVanished, nullptr);
        return;
    }

    // The pedal lists its input and its output under the same name.
    for (const auto& output : platform::getMidiPortSystem().getOutputs())
        if (output.name.equalsIgnoreCase (portInfo->inName))
            return;

    fireEvent (deviceVanished, nullptr);
}

void MIDIUSBFsm::closePorts()
{
    closingTicks = 0;
    closeOutput();
    closeInput();
    callDeviceListeners (1);
}

void MIDIUSBFsm::closingTick()
{
    // With the manager's 100 ms tick, ticks 1 to 25 close the ports again and tick 26 returns to
    // searching, about 2.6 seconds after closing.
    if (++closingTicks >= closingTickCount)
    {
        closingTicks = 0;
        fireEvent (trafficDone, nullptr);
        return;
    }

    closeOutput();
    closeInput();
}

void MIDIUSBFsm::dispatchIncoming (const juce::MidiMessage& message)
{
    // Runs the message listeners on the delivering thread, then trafficDone moves busy to idle.
    messageListeners.call ([&message] (MIDIMessageListener& l) { l.onMessage (message); });
    fireEvent (trafficDone, nullptr);
}

void MIDIUSBFsm::sendMidi (const juce::MidiMessage& message)
{
    {
        // Held so a close on another thread cannot delete the output mid-send; nothing is sent
        // unless both ports are open, yet trafficDone still fires.
        const juce::ScopedLock sl (portLock);

        if (portInfo->input != nullptr && portInfo->output != nullptr)
            portInfo->output->sendMessageNow (message);
    }

    fireEvent (trafficDone, nullptr);
}

void MIDIUSBFsm::reportDisconnectRequest()
{
    callDeviceListeners (2);
}

//==============================================================================
void MIDIUSBFsm::closeOutput()
{
    // The pointer leaves portInfo under portLock; the port itself is deleted outside the lock.
    std::unique_ptr<platform::MidiOutPort> old;

    {
        const juce::ScopedLock sl (portLock);
        old = std::move (portInfo->output);
    }

    portInfo->outIndex = -1;
    portInfo->outName = {};

    if (old != nullptr)
    {
        const MessageThreadLockGate::ScopedPortChange portChange;
        old.reset();
    }
}

void MIDIUSBFsm::closeInput()
{
    // Cleared first so deliveries racing with the close are ignored.
    acceptedInput.store (nullptr);

    std::unique_ptr<platform::MidiInPort> old;

    {
        const juce::ScopedLock sl (portLock);
        old = std::move (portInfo->input);
    }

    portInfo->inIndex = -1;
    portInfo->inName = {};

    if (old != nullptr)
    {
        // Deleting waits for a delivery that is running; that delivery must not be left
        // waiting for this thread.
        const MessageThreadLockGate::ScopedPortChange portChange;
        old->stop();
        old.reset();
    }
}

void MIDIUSBFsm::callDeviceListeners (int event)
{
    deviceListeners.call ([event] (MIDIDeviceListener& l) { l.conectEvent (event); });
}
