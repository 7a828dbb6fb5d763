/*
 * Implements the in-process MIDI system for tests. InProcessMidiPorts keeps lists of shared Device
 * objects under listLock. Opening a port makes an OutPort or InPort that holds its own shared_ptr
 * to the device, so the device stays alive after it leaves the list. What the program sends passes
 * through OutPort to the device's receiver. What a test sends into an input device is handed out
 * by Device::send to the registered InPorts under the device's recursive deliveryLock. The same
 * lock guards port registration and deletion, so deleting a port on another thread waits for a
 * running delivery.
 */
#include "platform/InProcessMidiPorts.h"

namespace platform
{

//==============================================================================
class InProcessMidiPorts::Device::OutPort final : public MidiOutPort
{
public:
    // Counts itself in the device's openPorts, which getNumOpenPorts reports, and uncounts itself
    // on deletion.
    explicit OutPort (std::shared_ptr<Device> d) : device (std::move (d))
    {
        const std::lock_guard<std::recursive_mutex> sl (device->deliveryLock);
        ++device->openPorts;
    }

    ~OutPort() override
    {
        const std::lock_guard<std::recursive_mutex> sl (device->deliveryLock);
        --device->openPorts;
    }

    void sendMessageNow (const juce::MidiMessage& message) override   { device->receiveFromProgram (message); }
    juce::MidiDeviceInfo getDeviceInfo() const override               { return device->info; }

private:
    std::shared_ptr<Device> device;
};

class InProcessMidiPorts::Device::InPort final : public MidiInPort
{
public:
    // Registers in the device's inputs list under the lock, so a send on another thread sees the
    // port either fully added or not at all.
    InPort (std::shared_ptr<Device> d, MidiInputHandler& h) : device (std::move (d)), handler (h)
    {
        const std::lock_guard<std::recursive_mutex> sl (device->deliveryLock);
        ++device->openPorts;
        device->inputs.add (this);
    }

    ~InPort() override
    {
        // Waits for a delivery in progress on another thread; on the delivering thread itself
        // the lock is already held, and the port would be freed under its own callback.
        const std::lock_guard<std::recursive_mutex> sl (device->deliveryLock);

        // delivering is set only for the duration of one deliver call, so a match means this
        // destructor runs inside this port's own handler.
        if (device->delivering == this)
        {
            ++portsDeletedInTheirOwnDelivery;
            jassertfalse;
        }

        device->inputs.removeFirstMatchingValue (this);
        --device->openPorts;
    }

    void start() override       { started = true; }

    // As the system's service: a flag, no wait for a delivery under way.
    void stop() override        { started = false; }

    juce::MidiDeviceInfo getDeviceInfo() const override     { return device->info; }

    // Called only by Device::send with deliveryLock held; the started check repeats send's so a
    // stop() made just before still drops the message.
    void deliver (const juce::MidiMessage& message)
    {
        if (started)
            handler.handleIncomingMidi (this, message);
    }

    bool isStarted() const noexcept     { return started; }

    static std::atomic<int> portsDeletedInTheirOwnDelivery;

private:
    std::shared_ptr<Device> device;
    MidiInputHandler& handler;
    std::atomic<bool> started { false };
};

std::atomic<int> InProcessMidiPorts::Device::InPort::portsDeletedInTheirOwnDelivery { 0 };

//==============================================================================
InProcessMidiPorts::Device::Device (const juce::String& name, const juce::String& identifier)
    : info (name, identifier)
{
}

// The lock is recursive because a handler may open, stop or delete ports, or send again, on the
// delivering thread, all of which lock it again.
int InProcessMidiPorts::Device::send (const juce::MidiMessage& message)
{
    const std::lock_guard<std::recursive_mutex> sl (deliveryLock);
    int reached = 0;

    // A port may be stopped or deleted by its own handler; walk a copy and recheck.
    const auto snapshot = inputs;

    for (auto* port : snapshot)
    {
        // A port deleted by an earlier handler in this loop is gone from inputs; contains compares
        // pointers only, so the && keeps the freed port from being touched.
        if (inputs.contains (port) && port->isStarted())
        {
            delivering = port;
            port->deliver (message);
            delivering = nullptr;
            ++reached;
        }
    }

    return reached;
}

void InProcessMidiPorts::Device::setReceiver (std::function<void (const juce::MidiMessage&)> r)
{
    const std::lock_guard<std::recursive_mutex> sl (deliveryLock);
    receiver = std::move (r);
}

int InProcessMidiPorts::Device::getNumOpenPorts() const
{
    const std::lock_guard<std::recursive_mutex> sl (deliveryLock);
    return openPorts;
}

// Copies the receiver under the lock and calls it after releasing it, so the receiver runs without
// deliveryLock held.
void InProcessMidiPorts::Device::receiveFromProgram (const juce::MidiMessage& message)
{
    std::function<void (const juce::MidiMessage&)> target;

    {
        const std::lock_guard<std::recursive_mutex> sl (deliveryLock);
        target = receiver;
    }

    if (target)
        target (message);
}

//==============================================================================
int InProcessMidiPorts::getNumPortsDeletedInTheirOwnDelivery() noexcept
{
    return Device::InPort::portsDeletedInTheirOwnDelivery.load();
}

InProcessMidiPorts::InProcessMidiPorts() = default;
InProcessMidiPorts::~InProcessMidiPorts() = default;

std::shared_ptr<InProcessMidiPorts::Device> InProcessMidiPorts::addOutput (const juce::String& name)
{
    const std::lock_guard<std::mutex> sl (listLock);
    // One counter serves both lists, so identifiers ("in-process-1", "in-process-2", ...) are
    // unique across outputs and inputs.
    auto device = std::make_shared<Device> (name, "in-process-" + juce::String (nextIdentifier++));
    outputs.push_back (device);
    return device;
}

std::shared_ptr<InProcessMidiPorts::Device> InProcessMidiPorts::addInput (const juce::String& name)
{
    const std::lock_guard<std::mutex> sl (listLock);
    auto device = std::make_shared<Device> (name, "in-process-" + juce::String (nextIdentifier++));
    inputs.push_back (device);
    return device;
}

void InProcessMidiPorts::remove (const std::shared_ptr<Device>& device)
{
    const std::lock_guard<std::mutex> sl (listLock);

    // Erases the device from both lists, so the caller need not say which one holds it.
    for (auto* list : { &outputs, &inputs })
        list->erase (std::remove (list->begin(), list->end(), device), list->end());
}

void InProcessMidiPorts::restore (const std::shared_ptr<Device>& device, bool isOutput)
{
    const std::lock_guard<std::mutex> sl (listLock);
    auto& list = isOutput ? outputs : inputs;

    // A device already on the list is not added twice.
    if (std::find (list.begin(), list.end(), device) == list.end())
        list.push_back (device);
}

juce::Array<juce::MidiDeviceInfo> InProcessMidiPorts::getOutputs()
{
    const std::lock_guard<std::mutex> sl (listLock);
    juce::Array<juce::MidiDeviceInfo> result;

    for (auto& device : outputs)
        result.add (device->info);

    return result;
}

juce::Array<juce::MidiDeviceInfo> InProcessMidiPorts::getInputs()
{
    const std::lock_guard<std::mutex> sl (listLock);
    juce::Array<juce::MidiDeviceInfo> result;

    for (auto& device : inputs)
        result.add (device->info);

    return result;
}

std::unique_ptr<MidiOutPort> InProcessMidiPorts::openOutput (const juce::String& identifier)
{
    const std::lock_guard<std::mutex> sl (listLock);

    // The forced failure is checked before any lookup, so it applies to every identifier,
    // including unknown ones.
    if (openingFails)
        return nullptr;

    for (auto& device : outputs)
        if (device->info.identifier == identifier)
            return std::make_unique<Device::OutPort> (device);

    return nullptr;
}

std::unique_ptr<MidiInPort> InProcessMidiPorts::openInput (const juce::String& identifier, MidiInputHandler& handler)
{
    const std::lock_guard<std::mutex> sl (listLock);

    if (openingFails)
        return nullptr;

    for (auto& device : inputs)
        if (device->info.identifier == identifier)
            return std::make_unique<Device::InPort> (device, handler);

    return nullptr;
}

} // namespace platform
