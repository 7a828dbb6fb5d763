/*
 * Tests the CPackTrans packet layer, which sends queued requests to the pedal in chunks and
 * reassembles incoming chunks into packets. Outgoing tests use SendingRig, a connected link with a
 * recording, silent SimulatedPedal, to pump the singleton until its current request reaches
 * sendState 2 and the queue is empty. Each chunk is checked byte by byte: a fixed header, a 14-bit
 * total, a 14-bit offset, the payload split into nibbles, and a closing 0xF7. Incoming tests feed
 * chunks from SimulatedPedal::makeChunks to onReceive and read what RecordingReceiver got. That
 * covers message sorting, malformed and abandoned input, and the ring of reassembly slots.
 */
#include "LinkTestHelpers.h"

#include "link/CPackTrans.h"
#include "link/FirmwareManager.h"
#include "link/PacketFraming.h"
#include "link/SendMsgHander.h"

namespace
{
    // Fills the payload with (i * 37 + 11) & 0xFF, so neighbouring bytes differ and a misplaced
    // byte shows. For example, i = 0 gives 11, i = 1 gives 48 and i = 7 gives 270 & 255 = 14.
    Bytes makePayload (int size)
    {
        Bytes payload ((size_t) size);

        for (int i = 0; i < size; ++i)
            payload[(size_t) i] = (juce::uint8) ((i * 37 + 11) & 0xFF);

        return payload;
    }

    // Every request in these tests uses command 0x11 unless another is passed.
    PackRequest makeRequest (const Bytes& payload, juce::uint8 command = 0x11)
    {
        PackRequest request;
        request.command = command;
        request.payload.addArray (payload.data(), (int) payload.size());
        return request;
    }

    /** A connected link whose pedal records and does not answer. */
    struct SendingRig
    {
        // Connects the pedal, allows user messages and discards the pauses recorded while
        // connecting, so a test sees only the pauses its own sending makes.
        SendingRig()
        {
            pedal.silent = true;
            connectPedal (rig);
            MIDIManager::getInstance()->isCanSendUserMsg = true;
            rig.clock.takePauses();
        }

        /** Pumps until the queue and the request in hand are done; returns the chunks sent. */
        std::vector<Bytes> sendAll()
        {
            auto* packets = CPackTrans::getInstance();

            // The guard bounds the loop, so a request that never finishes fails the test instead
            // of hanging it.
            for (int guard = 0; guard < 1000; ++guard)
            {
                packets->pump();

                // sendState 2 is taken as "done". The loop stops at the first pump that leaves no
                // request in hand or in the queue.
                if (packets->current.sendState == 2 && packets->getNumQueuedRequests() == 0)
                    break;
            }

            EXPECT_TRUE (pedal.waitUntilIdle());
            auto sent = pedal.getReceived();
            pedal.clearReceived();
            return sent;
        }

        LinkTestRig rig;
        SimulatedPedal pedal { rig.ports };
    };
}

//==============================================================================
TEST (CPackTransTest, RequestsAreChunkedWithTheirPauses)
{
    // For each payload size, the expected payload byte counts per chunk and the pauses the clock
    // records while sending.
    struct Case { int size; std::vector<int> chunkPayloads; std::vector<int> pauses; };

    // A zero-byte request still goes out as one chunk. 400 bytes split into 183 + 183 + 34. Only
    // the longer gap between the first two chunks differs from the others.
    const Case cases[] {
        { 0,   { 0 },             { 5 } },
        { 4,   { 4 },             { 5 } },
        { 400, { 183, 183, 34 },  { 5, 1000, 5 } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.size);
        SendingRig s;
        RecordingReceiver progress;
        CPackTrans::getInstance()->receivers.add (&progress);

        const auto payload = makePayload (c.size);
        CPackTrans::getInstance()->appendRequest (makeRequest (payload));
        // Pumps until done, so every chunk of the request is collected here.
        const auto chunks = s.sendAll();

        ASSERT_EQ (chunks.size(), c.chunkPayloads.size());
        int offset = 0;

        for (size_t i = 0; i < chunks.size(); ++i)
        {
            const auto& chunk = chunks[i];
            const int k = c.chunkPayloads[i];
            // Each chunk holds 14 framing bytes plus two per payload byte. That is 9 header bytes,
            // 2 for the total, 2 for the offset and the closing 0xF7; a 183-byte chunk is 380
            // bytes long.
            ASSERT_EQ ((int) chunk.size(), 14 + 2 * k);
            EXPECT_EQ (Bytes (chunk.begin(), chunk.begin() + 9), hexBytes ("F0 21 25 7E 4B 51 2D 0A 11"));
            // The total is split into 7-bit halves, low first. For example, 400 is sent as 16 and
            // 3, and 16 | 3 << 7 = 400.
            EXPECT_EQ (chunk[9] | (chunk[10] << 7), c.size);
            // The offset uses the same split, so the second chunk of 400 bytes carries 55 and 1,
            // since 55 | 1 << 7 = 183.
            EXPECT_EQ (chunk[11] | (chunk[12] << 7), offset);
            EXPECT_EQ (chunk.back(), 0xF7);

            // Each payload byte goes out as its high nibble then its low nibble, so every data
            // byte stays below 0x80 as MIDI system-exclusive data requires.
            for (int j = 0; j < k; ++j)
            {
                EXPECT_EQ (chunk[(size_t) (13 + 2 * j)], payload[(size_t) (offset + j)] >> 4);
                EXPECT_EQ (chunk[(size_t) (14 + 2 * j)], payload[(size_t) (offset + j)] & 0x0F);
            }

            offset += k;
        }

        // takePauses returns the pauses recorded since the rig's own call and resets them.
        EXPECT_EQ (s.rig.clock.takePauses(), c.pauses);
        // A single progress event with the full count is expected, even for the three-chunk
        // request.
        EXPECT_EQ (progress.getEvents(), std::vector<juce::String> { "progress " + juce::String (c.size) + "/" + juce::String (c.size) });
        CPackTrans::getInstance()->receivers.remove (&progress);
    }
}

TEST (CPackTransTest, QueuedVersionReadGoesOutOneStepAfterItIsTaken)
{
    SendingRig s;
    FirmwareManager::getInstance()->requestFirmwareVersion();
    FirmwareManager::getInstance()->requestFirmwareVersion();

    auto* packets = CPackTrans::getInstance();
    // At 22 bytes, this is one chunk carrying a four-byte payload (14 + 2 * 4).
    const auto expected = hexBytes ("F0 21 25 7E 4B 51 2D 0A 11 04 00 00 00 00 02 02 00 00 00 00 00 F7");

    // Each queued read needs two pumps: the first takes it from the queue and sends nothing, the
    // second sends it. The two reads are sent separately, not merged.
    for (int request = 0; request < 2; ++request)
    {
        packets->pump();    // takes it
        EXPECT_TRUE (s.pedal.waitUntilIdle());
        EXPECT_TRUE (s.pedal.getReceived().empty());

        packets->pump();    // sends it
        EXPECT_TRUE (s.pedal.waitUntilIdle());
        EXPECT_EQ (s.pedal.getReceived(), std::vector<Bytes> { expected });
        s.pedal.clearReceived();
    }
}

TEST (CPackTransTest, ChunksAreDroppedUntilTheFirstStateQuery)
{
    // Unlike SendingRig, this rig does not set isCanSendUserMsg. Two pumps then finish the request
    // (sendState 2) with nothing reaching the pedal.
    LinkTestRig rig;
    SimulatedPedal pedal { rig.ports };
    pedal.silent = true;
    connectPedal (rig);

    CPackTrans::getInstance()->appendRequest (makeRequest (makePayload (4)));
    rig.pump (2);
    EXPECT_TRUE (pedal.waitUntilIdle());
    EXPECT_TRUE (pedal.getReceived().empty());
    EXPECT_EQ (CPackTrans::getInstance()->current.sendState, 2);
}

TEST (CPackTransTest, OversizedRequestIsRefused)
{
    CPackTrans packets;
    // The limit is inclusive: exactly maxMessageLength bytes is queued, one more is refused and
    // not queued.
    EXPECT_FALSE (packets.appendRequest (makeRequest (makePayload (PacketFraming::maxMessageLength + 1))));
    EXPECT_TRUE (packets.appendRequest (makeRequest (makePayload (PacketFraming::maxMessageLength))));
    EXPECT_EQ (packets.getNumQueuedRequests(), 1);
}

TEST (CPackTransTest, SendThenReceiveRoundTrip)
{
    // Sizes cover an empty payload, one chunk, the 183/184 boundary where a second chunk starts,
    // and 16383, the largest value two 7-bit bytes can hold.
    for (int size : { 0, 1, 183, 184, 16383 })
    {
        SCOPED_TRACE (size);
        SendingRig s;
        const auto payload = makePayload (size);
        CPackTrans::getInstance()->appendRequest (makeRequest (payload));
        const auto chunks = s.sendAll();

        // A fresh instance receives, so reassembly starts from empty slots, not from the sender's
        // state.
        CPackTrans receiving;
        RecordingReceiver receiver;
        receiving.receivers.add (&receiver);

        for (auto& chunk : chunks)
            receiving.onReceive (chunk.data(), (int) chunk.size());

        EXPECT_EQ (receiver.getPackets(), std::vector<Bytes> { payload });
    }
}

//==============================================================================
TEST (CPackTransTest, IncomingMessagesAreSorted)
{
    struct Case { const char* bytes; std::vector<juce::String> events; };

    // Control and program changes are reported, while note-on and timing-clock bytes produce no
    // event. Other system-exclusive messages are reported as "raw" with their byte count, even
    // without a closing 0xF7. The 15- and 16-byte messages are reported as state replies.
    const Case cases[] {
        { "B0 07 40",                                            { "control" } },
        { "C3 05",                                               { "program" } },
        { "90 40 7F",                                            {} },
        { "F8",                                                  {} },
        { "F0 7E 48 01 02 F7",                                   { "raw 6" } },
        { "F0 7E 48",                                            { "raw 3" } },
        { "F0 21 25 7E 57 51 2D 35 11 12 00 00 00 01 F7",        { "state reply 15" } },
        { "F0 21 25 7E 57 51 2D 35 11 12 00 00 00 01 00 F7",     { "state reply 16" } },
        // 17 bytes is a chunk: total 0x12, offset 0, one payload byte; it cannot complete.
        { "F0 21 25 7E 57 51 2D 35 11 12 00 00 00 01 00 00 F7",  {} },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.bytes);
        CPackTrans packets;
        RecordingReceiver receiver;
        packets.receivers.add (&receiver);
        const auto bytes = hexBytes (c.bytes);
        packets.onReceive (bytes.data(), (int) bytes.size());
        EXPECT_EQ (receiver.getEvents(), c.events);
    }
}

TEST (CPackTransTest, MalformedInputNeverBreaksTheLayer)
{
    // A complete six-byte message in one chunk. The 400-byte payload gives three chunks.
    const auto valid = SimulatedPedal::makeChunks ({ 1, 0x20, 2, 0, 1, 0 });
    const auto big = SimulatedPedal::makeChunks (makePayload (400));
    // The first chunk of a 10-byte message, with its total's low byte changed to 4 while it still
    // carries 10 payload bytes.
    auto beyondTotal = SimulatedPedal::makeChunks (makePayload (10))[0];
    beyondTotal[9] = 4;     // announces 4 bytes, carries 10

    // Replaces the first payload byte's two nibbles with values above 0x0F.
    auto badNibbles = valid[0];
    badNibbles[13] = 0x7F;
    badNibbles[14] = 0x7F;

    struct Case { const char* name; std::vector<Bytes> messages; int packets; };

    // Each case sends its messages and then expects the given number of complete packets. For
    // example, a repeated middle chunk still lets the 400-byte message complete once, while a
    // skipped chunk yields nothing.
    const Case cases[] {
        { "empty",                     { Bytes {} },                               0 },
        { "F0 F7 only",                { hexBytes ("F0 F7") },                     0 },
        { "F0 only",                   { hexBytes ("F0") },                        0 },
        { "F0 7E only",                { hexBytes ("F0 7E") },                     0 },
        { "truncated header",          { hexBytes ("F0 21 25 7E 4B 51 2D 0A 11 04") }, 0 },
        { "truncated chunk",           { Bytes (valid[0].begin(), valid[0].end() - 5) }, 0 },
        { "wrong header",              { hexBytes ("F0 00 00 00 00 00 00 00 11 01 00 00 00 00 05 F7") }, 1 },
        { "bad nibbles",               { badNibbles },                             1 },
        { "chunk beyond its total inside a message", { big[0], beyondTotal, big[1], big[2] }, 1 },
        { "middle chunk first",        { big[1], big[2] },                         0 },
        { "interleaved messages",      { big[0], valid[0], big[1], big[2] },       1 },
        { "repeated first chunk",      { big[0], big[0], big[1], big[2] },         1 },
        { "repeated middle chunk",     { big[0], big[1], big[1], big[2] },         1 },
        { "skipped chunk",             { big[0], big[2] },                         0 },
        { "odd length chunk",          { [&] { auto c = valid[0]; c.insert (c.end() - 1, 0x00); return c; }() }, 1 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CPackTrans packets;
        RecordingReceiver receiver;
        packets.receivers.add (&receiver);

        for (auto& m : c.messages)
        {
            // Each message in a buffer of its own size, so that a read past the end shows.
            std::unique_ptr<juce::uint8[]> exact (new juce::uint8[juce::jmax<size_t> (1, m.size())]);
            std::copy (m.begin(), m.end(), exact.get());
            packets.onReceive (m.empty() ? nullptr : exact.get(), (int) m.size());
        }

        // Only the count is compared here; the contents are checked by the full message that
        // follows.
        EXPECT_EQ ((int) receiver.getPackets().size(), c.packets);

        // The layer still works afterwards.
        for (auto& chunk : big)
            packets.onReceive (chunk.data(), (int) chunk.size());

        ASSERT_FALSE (receiver.getPackets().empty());
        EXPECT_EQ (receiver.getPackets().back(), makePayload (400));
    }
}

TEST (CPackTransTest, SlotsAreUsedInTurn)
{
    CPackTrans packets;
    RecordingReceiver receiver;
    packets.receivers.add (&receiver);
    // Both this two-byte payload and `other` below fit in a single chunk, so every onReceive call
    // here completes one packet.
    const auto chunk = SimulatedPedal::makeChunks ({ 9, 9 })[0];

    // A fresh instance starts at slot index 0.
    EXPECT_EQ (packets.getSlotIndex(), 0);

    // Every new message takes the next slot, starting after the initial index; the ring wraps.
    const auto other = SimulatedPedal::makeChunks ({ 1, 2, 3 })[0];
    packets.onReceive (other.data(), (int) other.size());
    EXPECT_EQ (packets.getSlotIndex(), 1);
    packets.onReceive (chunk.data(), (int) chunk.size());
    EXPECT_EQ (packets.getSlotIndex(), 2);

    // 64 iterations of two messages, plus the two above, make 2 + 2 * 64 = 130 completed packets,
    // and the index ends at 130 modulo numSlots.
    for (int i = 1; i < 65; ++i)
    {
        packets.onReceive (other.data(), (int) other.size());
        packets.onReceive (chunk.data(), (int) chunk.size());
    }

    EXPECT_EQ (receiver.getPackets().size(), 130u);
    EXPECT_EQ (packets.getSlotIndex(), 130 % CPackTrans::numSlots);
}

TEST (CPackTransTest, AbandonedMessagesNeverBlockTheRing)
{
    CPackTrans packets;
    RecordingReceiver receiver;
    packets.receivers.add (&receiver);

    // Every message stops after its first chunk, all the way round the ring and more. Each
    // has its own length and bytes, so the last message can only complete in a slot it took
    // over: no abandoned slot matches its later chunks.
    const auto payloadOf = [] (int size, int seed)
    {
        auto payload = makePayload (size);

        for (auto& b : payload)
            b = (juce::uint8) (b ^ (seed * 13 + 1));

        return payload;
    };

    // Payloads of 200 or more bytes need at least two 183-byte chunks, so sending only the first
    // chunk leaves each message unfinished. Three times numSlots of them go all the way round the
    // ring.
    for (int i = 0; i < 3 * CPackTrans::numSlots; ++i)
    {
        const auto unfinished = SimulatedPedal::makeChunks (payloadOf (200 + i, i), (juce::uint8) (0x10 + i % 8))[0];
        packets.onReceive (unfinished.data(), (int) unfinished.size());
    }

    EXPECT_TRUE (receiver.getPackets().empty());

    // This payload's size and bytes differ from every abandoned one, so it can only complete in a
    // slot it takes over.
    const auto last = payloadOf (400, 999);

    for (auto& chunk : SimulatedPedal::makeChunks (last))
        packets.onReceive (chunk.data(), (int) chunk.size());

    EXPECT_EQ (receiver.getPackets(), std::vector<Bytes> { last });
}

TEST (CPackTransTest, ClearQueueMessageDiscardsQueuedRequestsOnly)
{
    CPackTrans packets;
    packets.appendRequest (makeRequest (makePayload (4)));
    packets.appendRequest (makeRequest (makePayload (4)));
    // Marks a request as in hand, to show the clear message does not touch it.
    packets.current.sendState = 1;

    const auto clear = hexBytes ("F0 21 25 7E 4B 51 2D 0A 03 F7");
    packets.onReceive (clear.data(), (int) clear.size());

    // The queued requests are gone while the current request keeps its sendState of 1.
    EXPECT_EQ (packets.getNumQueuedRequests(), 0);
    EXPECT_EQ (packets.current.sendState, 1);
}
