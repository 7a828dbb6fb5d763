// What the pedal sends, whatever it is: the incoming road of the device link from the opened
// MIDI input through the connection state machine, the packet layer's sorting and reassembly
// across messages, the message handler's items and the hub, on a link built as start-up builds
// it, with the pedal's ports in the process and the link's clock driven by the input.
//
// Input: steps, each a 16-bit little-endian length and that many bytes. Length 0 is a step of
// the link's own time (one tick of the state machine, one step of the packet pump, the delayed
// calls due). Otherwise the bytes are one message from the pedal as its input port delivers
// it: a message starting with a byte of F0 or above is delivered as it is (SysEx, cut short or
// not); a channel message is given the length its status byte says; data bytes first are
// dropped, as no MIDI input delivers them.
// libFuzzer: -max_len=8192
#include "fuzz/FuzzSupport.h"

#include "core/ConstVar.h"
#include "link/CPackTrans.h"
#include "link/MIDIManager.h"
#include "support/LinkTestRig.h"

#include <juce_audio_basics/juce_audio_basics.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz::InputReader in (data, size);

    // A fresh link for every input: what one input leaves in the reassembly ring must not
    // make another input's outcome depend on the order they ran in.
    LinkTestRig rig;
    auto toPedal = rig.ports.addOutput ("Quorvel");
    auto fromPedal = rig.ports.addInput ("Quorvel");
    toPedal->setReceiver ([] (const juce::MidiMessage&) {});   // the pedal hears and says nothing of itself

    ConstVar::getInstance()->presetStoreReady = true;
    rig.tick();
    fuzz::check (rig.getState() == MIDIUSBFsm::portsOpen, "the link opens the pedal's ports");
    MIDIManager::getInstance()->sendDeviceState();
    rig.clock.runDelayedCalls();

    auto* packets = CPackTrans::getInstance();

    while (! in.isEmpty())
    {
        const auto length = in.word16();

        if (length == 0)
        {
            rig.tick();
            rig.pump();
            rig.clock.runDelayedCalls();
            rig.clock.takePauses();
            continue;
        }

        auto message = in.bytes (length);
        auto* bytes = static_cast<uint8_t*> (message.getData());

        if (message.getSize() == 0 || bytes[0] < 0x80)
            continue;

        auto messageSize = (int) message.getSize();

        if (bytes[0] < 0xF0)
        {
            messageSize = juce::MidiMessage::getMessageLengthFromFirstByte (bytes[0]);
            message.ensureSize ((size_t) messageSize, true);
            bytes = static_cast<uint8_t*> (message.getData());

            for (int i = 1; i < messageSize; ++i)
                bytes[i] &= 0x7F;
        }

        fromPedal->send (juce::MidiMessage (bytes, messageSize));

        fuzz::check (packets->getSlotIndex() < CPackTrans::numSlots, "the reassembly ring index stays in the ring");
        const auto& slot = packets->getSlot (packets->getSlotIndex());
        fuzz::check (slot.received <= slot.total, "a message is never fuller than it said");
    }

    rig.clock.takePauses();
    return 0;
}
