/*
 * Builds the direct control messages as complete SysEx. An item-form or register-form body is
 * assembled behind the control header, the packet framing adds F0 and F7, and the result is
 * returned as a MIDI message. The named queries and commands are fixed instances of these two
 * forms.
 */
#include "link/DirectControlMessages.h"

#include "link/PacketFraming.h"

namespace DirectControlMessages
{

namespace
{
    juce::MidiMessage makeMessage (const juce::Array<juce::uint8>& body)
    {
        const auto block = PacketFraming::wrapSysEx (body.getRawDataPointer(), body.size());
        return juce::MidiMessage (block.getData(), (int) block.getSize(), 0.0);
    }
}

juce::MidiMessage makeItemMessage (juce::uint8 command, int itemType, int itemLength)
{
    // Low byte first: type 0x200A with length 0 gives 0A 20 00 00, which appendChunk codes as one
    // whole chunk (total 4, offset 0).
    const juce::uint8 itemHeader[4] { (juce::uint8) (itemType & 0xFF), (juce::uint8) ((itemType >> 8) & 0xFF),
                                      (juce::uint8) (itemLength & 0xFF), (juce::uint8) ((itemLength >> 8) & 0xFF) };
    juce::Array<juce::uint8> body;
    PacketFraming::appendChunk (body, PacketFraming::controlHeader, command, 4, 0, itemHeader, 4);
    return makeMessage (body);
}

juce::MidiMessage makeRegisterMessage (juce::uint8 command, juce::uint8 b0, juce::uint8 b1,
                                       juce::uint8 b2, juce::uint8 b3)
{
    juce::Array<juce::uint8> body;
    // Unlike the item form, the four bytes follow the command uncoded, with no length or offset
    // fields.
    body.addArray (PacketFraming::controlHeader, 7);
    body.add (command);
    body.add (b0);
    body.add (b1);
    body.add (b2);
    body.add (b3);
    return makeMessage (body);
}

juce::MidiMessage stateQuery1()          { return makeItemMessage (0x11, 0x2001, 0); }
juce::MidiMessage stateQuery2()          { return makeRegisterMessage (0x11, 0x12, 0x00, 0x00, 0x00); }
juce::MidiMessage enterUpdateCommand1()  { return makeItemMessage (0x12, 0x2000, 0); }
juce::MidiMessage enterUpdateCommand2()  { return makeRegisterMessage (0x12, 0x12, 0x00, 0x20, 0x00); }
juce::MidiMessage firmwareVersionPoll()  { return makeItemMessage (0x11, 0x200A, 0); }

juce::MidiMessage storageModeRequest (int value)
{
    // An item header {0x200B, length} whose length's low byte carries the value in its high
    // nibble: the nibble bytes read 00 0B 02 00 vv 00 00 00, vv being the value's low byte as
    // it stands (the pedal reads it from the high-nibble position).
    juce::Array<juce::uint8> body;
    body.addArray (PacketFraming::controlHeader, 7);
    body.add (0x12);
    // These are the item form's length 4 and offset 0, written by hand so that the eight nibble
    // bytes below can be set directly.
    PacketFraming::appendSevenBitPair (body, 4);
    PacketFraming::appendSevenBitPair (body, 0);

    for (auto nibble : { 0x00, 0x0B, 0x02, 0x00, value & 0xFF, 0x00, 0x00, 0x00 })
        body.add ((juce::uint8) nibble);

    return makeMessage (body);
}

juce::String describeAfterStart (const juce::MidiMessage& message)
{
    juce::String text;
    const auto* data = message.getRawData();

    // Starts at 1 to skip F0. The trailing F7 is included, and a comma follows every byte: F0 11
    // F7 gives "11,F7,".
    for (int i = 1; i < message.getRawDataSize(); ++i)
        text << juce::String::formatted ("%02X,", data[i]);

    return text;
}

} // namespace DirectControlMessages
