/*
 * Turns outgoing payload bytes into SysEx for the MIDI manager's gated send, and passes each
 * incoming message's raw bytes on to the listeners.
 */
#include "link/CMIDIUsbIntf.h"

#include "link/MIDIManager.h"
#include "link/PacketFraming.h"

int CMIDIUsbIntf::send (const juce::uint8* bytes, int length)
{
    const auto block = PacketFraming::wrapSysEx (bytes, length);
    const juce::MidiMessage message (block.getData(), (int) block.getSize(), 0.0);

    if (auto* manager = MIDIManager::getInstanceWithoutCreating())
        manager->sendGated (message);

    // Returns the length even when no manager exists and the message went nowhere.
    return length;
}

void CMIDIUsbIntf::onMessage (const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    const auto size = message.getRawDataSize();

    commListeners.call ([bytes, size] (COMMReciverListener& l) { l.onReceive (bytes, size); });
}
