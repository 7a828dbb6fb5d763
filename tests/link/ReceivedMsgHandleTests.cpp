/*
 * Feeds byte messages to the shared ReceivedMsgHandle and checks what it tells its data listeners,
 * as a list of strings in call order. RecordingData turns each listener call into one string.
 * HandlerRig registers a RecordingData for the rig's own lifetime and passes each message in
 * through onPacket. Every parsed message ends with one packetReceived event. That event lists the
 * packet length, then -1, -2 and 0 (the same in every case here), then the type of each item whose
 * header was read whole.
 */
#include "LinkTestHelpers.h"

#include "core/ConstVar.h"
#include "link/ReceivedMsgHandle.h"

namespace
{
    struct RecordingData : DataListener
    {
        void deviceState (int state) override               { events.push_back ("state " + juce::String (state)); }
        void firmwareVersion (juce::String text) override   { events.push_back ("version " + text); }
        // Only the length and direction are kept; the bytes themselves are not recorded.
        void rawMessage (int length, const juce::uint8*, int direction) override
        {
            events.push_back ("raw " + juce::String (length) + " dir " + juce::String (direction));
        }
        void sendProgress (int sent, int total) override    { events.push_back ("progress " + juce::String (sent) + "/" + juce::String (total)); }
        void packetReceived (int length, int a, int b, juce::Array<int> types, int c) override
        {
            juce::String text ("parsed " + juce::String (length) + " " + juce::String (a) + " " + juce::String (b) + " " + juce::String (c));

            // Types are written in hex without padding, so the item headed 01 20 shows as 2001.
            for (auto t : types)
                text << " " << juce::String::toHexString (t);

            events.push_back (text);
        }

        std::vector<juce::String> events;
    };

    struct HandlerRig
    {
        // Each case builds its own rig, and the destructor removes the listener again, so one
        // case's events never reach the next case's list even though all cases share one handler.
        HandlerRig()    { ReceivedMsgHandle::getInstance()->dataListeners.add (&data); }
        ~HandlerRig()   { ReceivedMsgHandle::getInstance()->dataListeners.remove (&data); }

        void parse (const Bytes& message)
        {
            // The copy is exactly as long as the message, so no byte lies after the last one in
            // the same allocation. An empty message still allocates one byte and is passed with
            // length 0.
            std::unique_ptr<juce::uint8[]> exact (new juce::uint8[juce::jmax<size_t> (1, message.size())]);
            std::copy (message.begin(), message.end(), exact.get());
            ReceivedMsgHandle::getInstance()->onPacket (exact.get(), (int) message.size());
        }

        LinkTestRig rig;
        RecordingData data;
    };
}

TEST (ReceivedMsgHandleTest, ItemsAreParsedInOrder)
{
    struct Case { const char* name; bool storeReady; const char* message; std::vector<juce::String> events; };

    // Each item is a two-byte type and a two-byte length, low byte first, then the value. For
    // example, 01 20 02 00 01 00 is type 2001 with the 2-byte value 01 00, giving state 1. A
    // header cut short lists no type. A value shorter than its stated length, or shorter than its
    // kind needs, lists the type but sends no state or version event.
    const Case cases[] {
        { "state then version", true, "01 20 02 00 01 00  0A 20 04 00 01 01 02 03",
          { "state 1", "version V 1.2.3", "parsed 14 -1 -2 0 2001 200a" } },
        { "state before the preset store", false, "01 20 02 00 01 00",
          { "state 0", "parsed 6 -1 -2 0 2001" } },
        { "update-mode state", true, "01 20 02 00 00 00",
          { "state 0", "parsed 6 -1 -2 0 2001" } },
        { "version letter B", true, "02 20 04 00 00 02 00 0A",
          { "version B 2.0.10", "parsed 8 -1 -2 0 2002" } },
        { "unknown item between known ones", true, "01 20 02 00 01 00  33 44 03 00 AA BB CC  0A 20 04 00 01 09 08 07",
          { "state 1", "version V 9.8.7", "parsed 21 -1 -2 0 2001 4433 200a" } },
        { "empty message", true, "", { "parsed 0 -1 -2 0" } },
        { "header cut short", true, "01 20 02", { "parsed 3 -1 -2 0" } },
        { "value cut short", true, "0A 20 04 00 01 01", { "parsed 6 -1 -2 0 200a" } },
        { "length past the end", true, "01 20 02 00 01 00  0A 20 FF FF 01", { "state 1", "parsed 11 -1 -2 0 2001 200a" } },
        { "state item too short", true, "01 20 01 00 01", { "parsed 5 -1 -2 0 2001" } },
        { "version item too short", true, "0A 20 03 00 01 02 03", { "parsed 7 -1 -2 0 200a" } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HandlerRig r;
        // Set after the rig is built and before parsing. With the store not ready, a state value
        // of 1 comes out as state 0.
        ConstVar::getInstance()->presetStoreReady = c.storeReady;
        r.parse (hexBytes (c.message));
        EXPECT_EQ (r.data.events, c.events);
    }
}

TEST (ReceivedMsgHandleTest, StateRepliesRawMessagesAndProgressPassOn)
{
    HandlerRig r;
    auto* handler = ReceivedMsgHandle::getInstance();

    // The 15-byte reply is expected to give state 1 and the 16-byte one state 0.
    const auto reply15 = hexBytes ("F0 21 25 7E 57 51 2D 35 11 12 00 00 00 01 F7");
    const auto reply16 = hexBytes ("F0 21 25 7E 57 51 2D 35 11 12 00 00 00 00 00 F7");
    const auto raw = hexBytes ("F0 7E 48 09 F7");

    handler->onStateReply (reply15.data(), (int) reply15.size());
    handler->onStateReply (reply16.data(), (int) reply16.size());
    handler->onRawSysEx (raw.data(), (int) raw.size());
    handler->onProgress (4, 4);

    EXPECT_EQ (r.data.events, (std::vector<juce::String> { "state 1", "state 0", "raw 5 dir 0", "progress 4/4" }));
}

TEST (ReceivedMsgHandleTest, VersionText)
{
    // The first byte picks the letter: 0 gives B, while both 1 and 7 give V. The other three bytes
    // are printed as unsigned numbers, so 255 and 128 stay positive.
    const juce::uint8 values[][4] { { 1, 1, 2, 3 }, { 0, 2, 0, 10 }, { 7, 255, 0, 128 } };
    EXPECT_EQ (ReceivedMsgHandle::makeVersionText (values[0]), "V 1.2.3");
    EXPECT_EQ (ReceivedMsgHandle::makeVersionText (values[1]), "B 2.0.10");
    EXPECT_EQ (ReceivedMsgHandle::makeVersionText (values[2]), "V 255.0.128");
}
