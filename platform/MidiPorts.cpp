/*
 * Adapts JUCE's MidiInput and MidiOutput to the program's port interfaces and chooses which port
 * system is in use. JuceMidiPorts opens devices through JUCE and wraps them, returning null when
 * JUCE cannot open one. getMidiPortSystem returns the test replacement held in an atomic pointer
 * when one is set. Otherwise it returns a single JUCE-backed system made on first use.
 */
#include "platform/MidiPorts.h"

#include <atomic>

namespace platform
{

namespace
{
    class JuceMidiOutPort final : public MidiOutPort
    {
    public:
        explicit JuceMidiOutPort (std::unique_ptr<juce::MidiOutput> o) : output (std::move (o)) {}

        void sendMessageNow (const juce::MidiMessage& message) override   { output->sendMessageNow (message); }
        juce::MidiDeviceInfo getDeviceInfo() const override               { return output->getDeviceInfo(); }

    private:
        std::unique_ptr<juce::MidiOutput> output;
    };

    class JuceMidiInPort final : public MidiInPort,
                                 private juce::MidiInputCallback
    {
    public:
        // Passes itself to JUCE as the callback; handler is declared before input, so it is
        // already bound when openDevice gets this. input stays null when the device cannot be
        // opened.
        JuceMidiInPort (const juce::String& identifier, MidiInputHandler& h)
            : handler (h),
              input (juce::MidiInput::openDevice (identifier, this))
        {
        }

        ~JuceMidiInPort() override
        {
            // A port whose opening failed is still destroyed in openInput, so input may be null
            // here.
            if (input != nullptr)
                input->stop();
        }

        bool isOpen() const noexcept                 { return input != nullptr; }
        void start() override                        { input->start(); }
        void stop() override                         { input->stop(); }
        juce::MidiDeviceInfo getDeviceInfo() const override { return input->getDeviceInfo(); }

    private:
        // Forwards with this as the source, so handlers see the program's port, never JUCE's
        // MidiInput.
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
        {
            handler.handleIncomingMidi (this, message);
        }

        MidiInputHandler& handler;
        std::unique_ptr<juce::MidiInput> input;
    };

    class JuceMidiPorts final : public MidiPortSystem
    {
    public:
        juce::Array<juce::MidiDeviceInfo> getOutputs() override   { return juce::MidiOutput::getAvailableDevices(); }
        juce::Array<juce::MidiDeviceInfo> getInputs() override    { return juce::MidiInput::getAvailableDevices(); }

        std::unique_ptr<MidiOutPort> openOutput (const juce::String& identifier) override
        {
            if (auto output = juce::MidiOutput::openDevice (identifier))
                return std::make_unique<JuceMidiOutPort> (std::move (output));
            return nullptr;
        }

        std::unique_ptr<MidiInPort> openInput (const juce::String& identifier, MidiInputHandler& handler) override
        {
            // The port is built first because openDevice needs it as the callback; isOpen then
            // tells whether JUCE opened the device.
            auto input = std::make_unique<JuceMidiInPort> (identifier, handler);
            if (! input->isOpen())
                return nullptr;
            return input;
        }
    };

    // Null means no replacement; the caller owns whatever is stored here.
    std::atomic<MidiPortSystem*> replacement { nullptr };
}

std::unique_ptr<MidiPortSystem> createJuceMidiPorts()
{
    return std::make_unique<JuceMidiPorts>();
}

MidiPortSystem& getMidiPortSystem()
{
    if (auto* system = replacement.load())
        return *system;

    // A function-local static: created once on first use, even when called from several threads,
    // and kept until the program exits.
    static const auto juceSystem = createJuceMidiPorts();
    return *juceSystem;
}

void setMidiPortSystem (MidiPortSystem* system)
{
    replacement.store (system);
}

} // namespace platform
