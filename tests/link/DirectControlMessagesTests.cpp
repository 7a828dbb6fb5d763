/*
 * Pins each DirectControlMessages factory to its exact SysEx bytes. It compares bytesOf of the
 * built message with a space-separated hex literal parsed by hexBytes, so any change to a single
 * byte fails the named case.
 */
#include "link/DirectControlMessages.h"
#include "LinkTestHelpers.h"

TEST (DirectControlMessages, BytesAreExact)
{
    struct Case { const char* name; juce::MidiMessage message; const char* bytes; };

    // storageModeRequest gets one row per argument value, so the rows show how the argument
    // changes the bytes.
    const Case cases[] {
        { "state query 1", DirectControlMessages::stateQuery1(),
          "F0 21 25 7E 57 51 2D 35 11 04 00 00 00 00 01 02 00 00 00 00 00 F7" },
        { "state query 2", DirectControlMessages::stateQuery2(),
          "F0 21 25 7E 57 51 2D 35 11 12 00 00 00 F7" },
        { "enter-update 1", DirectControlMessages::enterUpdateCommand1(),
          "F0 21 25 7E 57 51 2D 35 12 04 00 00 00 00 00 02 00 00 00 00 00 F7" },
        { "enter-update 2", DirectControlMessages::enterUpdateCommand2(),
          "F0 21 25 7E 57 51 2D 35 12 12 00 20 00 F7" },
        { "version poll", DirectControlMessages::firmwareVersionPoll(),
          "F0 21 25 7E 57 51 2D 35 11 04 00 00 00 00 0A 02 00 00 00 00 00 F7" },
        { "storage mode 1", DirectControlMessages::storageModeRequest (1),
          "F0 21 25 7E 57 51 2D 35 12 04 00 00 00 00 0B 02 00 01 00 00 00 F7" },
        { "storage mode 0", DirectControlMessages::storageModeRequest (0),
          "F0 21 25 7E 57 51 2D 35 12 04 00 00 00 00 0B 02 00 00 00 00 00 F7" },
    };

    // The case name is streamed into the failure output, so a mismatch names the factory whose
    // bytes changed.
    for (auto& c : cases)
        EXPECT_EQ (bytesOf (c.message), hexBytes (c.bytes)) << c.name;
}
