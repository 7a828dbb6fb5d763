#include <gtest/gtest.h>

#include "platform/InProcessMidiPorts.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
    // Holds each delivery until the test lets it go.
    struct HeldHandler : public platform::MidiInputHandler
    {
        void handleIncomingMidi (platform::MidiInPort*, const juce::MidiMessage&) override
        {
            std::unique_lock<std::mutex> sl (lock);
            ++deliveries;
            changed.notify_all();
            changed.wait (sl, [this] { return released; });
        }

        void waitForDeliveries (int count)
        {
            std::unique_lock<std::mutex> sl (lock);
            changed.wait (sl, [&] { return deliveries >= count; });
        }

        void release()
        {
            const std::lock_guard<std::mutex> sl (lock);
            released = true;
            changed.notify_all();
        }

        std::mutex lock;
        std::condition_variable changed;
        int deliveries = 0;
        bool released = false;
    };
}

TEST (InProcessMidiPorts, StopDoesNotWaitForADeliveryUnderWay)
{
    platform::InProcessMidiPorts ports;
    auto device = ports.addInput ("Pedal");
    HeldHandler handler;
    auto port = ports.openInput (device->getInfo().identifier, handler);
    ASSERT_NE (port, nullptr);
    port->start();

    std::thread midiThread ([&] { device->send (juce::MidiMessage::noteOn (1, 60, 1.0f)); });
    handler.waitForDeliveries (1);

    // The delivery is held: stop() returns all the same, as the system's service does. (Were
    // it to wait, the delivery would never be let go and the test would hang here.)
    port->stop();
    handler.release();
    midiThread.join();

    // Stopped: nothing more arrives. Deleting the port is what waits for deliveries.
    EXPECT_EQ (device->send (juce::MidiMessage::noteOn (1, 61, 1.0f)), 0);
    EXPECT_EQ (handler.deliveries, 1);
    port.reset();
    EXPECT_EQ (device->getNumOpenPorts(), 0);
}
