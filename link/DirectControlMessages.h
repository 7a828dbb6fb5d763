#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/**
    The direct control messages: complete SysEx messages with the control header, sent
    straight through the state machine's send event, without the packet queue.

    Item form (22 bytes): F0, control header, command (0x11 read, 0x12 write), length 04 00,
    offset 00 00, one item header {type, length} as eight nibble bytes, F7.
    Register form (14 bytes): F0, control header, command and four bytes, F7.
*/
namespace DirectControlMessages
{
    /** Item-form message carrying the item header {itemType, itemLength}. */
    juce::MidiMessage makeItemMessage (juce::uint8 command, int itemType, int itemLength);

    /** Register-form message: the command and four bytes. */
    juce::MidiMessage makeRegisterMessage (juce::uint8 command, juce::uint8 b0, juce::uint8 b1,
                                           juce::uint8 b2, juce::uint8 b3);

    /** State query 1: a read of item 0x2001. */
    juce::MidiMessage stateQuery1();

    /** State query 2: the register-form state read, answered with a 15- or 16-byte reply. */
    juce::MidiMessage stateQuery2();

    /** Enter-update command 1: a write of item 0x2000 with length 0. */
    juce::MidiMessage enterUpdateCommand1();

    /** Enter-update command 2: the register-form jump. */
    juce::MidiMessage enterUpdateCommand2();

    /** The firmware-version poll: a read of item 0x200A. */
    juce::MidiMessage firmwareVersionPoll();

    /** The storage-mode request: a write of item 0x200B whose length field's low byte carries
        the value in its high nibble (1 asks the pedal to present its storage volume, 0 to
        withdraw it). Only the value's low byte travels. */
    juce::MidiMessage storageModeRequest (int value);

    /** The bytes of a message as "%02X," text after F0, for the diagnostics. */
    juce::String describeAfterStart (const juce::MidiMessage& message);
}
