#pragma once

#include "platform/MidiPorts.h"

#include <atomic>
#include <functional>
#include <mutex>

namespace platform
{

/**
    MIDI ports that live inside the process, for tests: virtual devices that appear in the
    output and input lists, can be opened like real ports, and vanish or reappear on command.

    An output device hands what the program sends to its receiver function, on the sending
    thread. An input device delivers what is sent into it to the program's opened and started
    input ports, on the thread that sends. The opened inputs keep MidiInPort's promise and no
    more, as the system's MIDI service does: stop() only clears a flag and does not wait, while
    deleting a port waits for a delivery in progress (delivery holds the device's delivery lock,
    as the service's callback lock). A port deleted from inside its own delivery is counted and
    asserted: the real service would free the port under its running callback.
*/
class InProcessMidiPorts final : public MidiPortSystem
{
public:
    /** A virtual device: an output the program can send to, or an input it can receive from. */
    class Device
    {
    public:
        Device (const juce::String& name, const juce::String& identifier);

        /** Input devices: delivers a message to every opened and started port; returns the
            number of ports it reached. */
        int send (const juce::MidiMessage& message);

        /** Output devices: receives what the program sends, on the sending thread. */
        void setReceiver (std::function<void (const juce::MidiMessage&)> receiver);

        /** The number of ports opened on this device and not yet deleted. */
        int getNumOpenPorts() const;

        juce::MidiDeviceInfo getInfo() const    { return info; }

    private:
        friend class InProcessMidiPorts;
        class OutPort;
        class InPort;

        void receiveFromProgram (const juce::MidiMessage& message);

        const juce::MidiDeviceInfo info;
        std::function<void (const juce::MidiMessage&)> receiver;
        mutable std::recursive_mutex deliveryLock;
        juce::Array<InPort*> inputs;
        InPort* delivering = nullptr;
        int openPorts = 0;
    };

    InProcessMidiPorts();
    ~InProcessMidiPorts() override;

    //==============================================================================
    /** Lists an output device (one the program sends to) under the given name. */
    std::shared_ptr<Device> addOutput (const juce::String& name);

    /** Lists an input device (one the program receives from) under the given name. */
    std::shared_ptr<Device> addInput (const juce::String& name);

    /** Takes a device off its list. Ports already opened on it stay objects but carry nothing. */
    void remove (const std::shared_ptr<Device>& device);

    /** Puts a removed device back on its list, at the end. */
    void restore (const std::shared_ptr<Device>& device, bool isOutput);

    /** How many input ports, in this process, were deleted from inside their own delivery. */
    static int getNumPortsDeletedInTheirOwnDelivery() noexcept;

    /** Makes the next openings fail (as a port held by another program would). */
    void setOpeningFails (bool shouldFail)    { openingFails = shouldFail; }

    //==============================================================================
    juce::Array<juce::MidiDeviceInfo> getOutputs() override;
    juce::Array<juce::MidiDeviceInfo> getInputs() override;
    std::unique_ptr<MidiOutPort> openOutput (const juce::String& identifier) override;
    std::unique_ptr<MidiInPort> openInput (const juce::String& identifier, MidiInputHandler& handler) override;

private:
    mutable std::mutex listLock;
    std::vector<std::shared_ptr<Device>> outputs, inputs;
    std::atomic<bool> openingFails { false };
    int nextIdentifier = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InProcessMidiPorts)
};

} // namespace platform
