#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

namespace platform
{

class MidiInPort;

/** Receives what an opened input port delivers, on that port's own thread. */
class MidiInputHandler
{
public:
    virtual void handleIncomingMidi (MidiInPort* source, const juce::MidiMessage& message) = 0;
    virtual ~MidiInputHandler() = default;
};

//==============================================================================
/** An opened MIDI output. */
class MidiOutPort
{
public:
    virtual ~MidiOutPort() = default;

    /** Sends one message at once, on the calling thread. */
    virtual void sendMessageNow (const juce::MidiMessage& message) = 0;

    virtual juce::MidiDeviceInfo getDeviceInfo() const = 0;
};

/** An opened MIDI input.

    This is what the system's MIDI service keeps, and all a caller may count on:
    - Nothing is delivered before start().
    - stop() only asks for deliveries to end and returns at once: a delivery already under
      way, or one that had just begun when stop() was called, may still be running afterwards.
    - Deleting the port waits for a running delivery to end; once the port is gone its
      handler is never called again. So a port is deleted on a thread that a delivery never
      waits for, and never from inside its own delivery. */
class MidiInPort
{
public:
    virtual ~MidiInPort() = default;

    virtual void start() = 0;
    virtual void stop() = 0;

    virtual juce::MidiDeviceInfo getDeviceInfo() const = 0;
};

//==============================================================================
/** The MIDI ports the program can see and open. The program uses JUCE's MidiInput and
    MidiOutput through createJuceMidiPorts(); tests put an in-process system in its place. */
class MidiPortSystem
{
public:
    virtual ~MidiPortSystem() = default;

    virtual juce::Array<juce::MidiDeviceInfo> getOutputs() = 0;
    virtual juce::Array<juce::MidiDeviceInfo> getInputs() = 0;

    /** Null when the port cannot be opened. */
    virtual std::unique_ptr<MidiOutPort> openOutput (const juce::String& identifier) = 0;

    /** Null when the port cannot be opened. The handler must outlive the port. */
    virtual std::unique_ptr<MidiInPort> openInput (const juce::String& identifier, MidiInputHandler& handler) = 0;
};

/** The real ports, through juce::MidiInput and juce::MidiOutput. */
std::unique_ptr<MidiPortSystem> createJuceMidiPorts();

/** The port system the program uses: JUCE's unless one was set with setMidiPortSystem. */
MidiPortSystem& getMidiPortSystem();

/** Puts a port system in place of JUCE's (nullptr restores JUCE's). The caller keeps
    ownership and must keep it alive while it is in use. For tests. */
void setMidiPortSystem (MidiPortSystem* system);

} // namespace platform
