#include <benchmark/benchmark.h>

#include "link/CPackTrans.h"
#include "link/LinkClock.h"
#include "link/ReceivedMsgHandle.h"
#include "support/SimulatedPedal.h"
#include "QuietStdout.h"

// Throughput of the device link's packet layer on the largest messages it carries (16383
// bytes, 90 chunks): reassembly of incoming chunks, parsing of the items of a complete
// message, and encoding of an outgoing request into chunks.

namespace
{
    constexpr int messageSize = 16383;

    std::vector<juce::uint8> makeItems()
    {
        // Items of a type without a handler, so the parse walks them all and calls nothing.
        std::vector<juce::uint8> payload;

        while ((int) payload.size() + 4 < messageSize)
        {
            const int length = juce::jmin (1020, messageSize - (int) payload.size() - 4);
            payload.insert (payload.end(), { 0x33, 0x44, (juce::uint8) (length & 0xFF), (juce::uint8) (length >> 8) });

            for (int i = 0; i < length; ++i)
                payload.push_back ((juce::uint8) i);
        }

        payload.resize (messageSize, 0);
        return payload;
    }

    struct CountingReceiver : MIDIReciverListener
    {
        void onProgramChange (const juce::uint8*, int) override {}
        void onControlChange (const juce::uint8*, int) override {}
        void onPacket (const juce::uint8*, int n) override       { bytes += n; }
        void onStateReply (const juce::uint8*, int) override {}
        void onRawSysEx (const juce::uint8*, int) override {}
        void onProgress (int, int) override {}
        int64_t bytes = 0;
    };

    struct NoPauses final : LinkClock
    {
        NoPauses()    { setLinkClock (this); }
        ~NoPauses()   { setLinkClock (nullptr); }
        void pause (int) override {}
        void callAfterDelay (int, std::function<void()>) override {}
        void startTimer (juce::Timer&, int) override {}
    };
}

static void BM_ReassembleIncoming16383 (benchmark::State& state)
{
    const auto chunks = SimulatedPedal::makeChunks (makeItems());
    CPackTrans packets;
    CountingReceiver receiver;
    packets.receivers.add (&receiver);

    for (auto _ : state)
        for (auto& chunk : chunks)
            packets.onReceive (chunk.data(), (int) chunk.size());

    if (receiver.bytes != (int64_t) state.iterations() * messageSize)
        state.SkipWithError ("messages did not complete");

    state.SetBytesProcessed ((int64_t) state.iterations() * messageSize);
}
BENCHMARK (BM_ReassembleIncoming16383);

static void BM_ReassembleAndParseIncoming16383 (benchmark::State& state)
{
    const auto chunks = SimulatedPedal::makeChunks (makeItems());
    CPackTrans packets;
    packets.receivers.add (ReceivedMsgHandle::getInstance());
    const ScopedQuietStdout quiet;

    for (auto _ : state)
        for (auto& chunk : chunks)
            packets.onReceive (chunk.data(), (int) chunk.size());

    packets.receivers.remove (ReceivedMsgHandle::getInstance());
    state.SetBytesProcessed ((int64_t) state.iterations() * messageSize);
}
BENCHMARK (BM_ReassembleAndParseIncoming16383);

static void BM_EncodeOutgoing16383 (benchmark::State& state)
{
    const NoPauses noPauses;
    const auto payload = makeItems();
    CPackTrans packets;

    for (auto _ : state)
    {
        PackRequest request;
        request.payload.addArray (payload.data(), (int) payload.size());
        packets.appendRequest (std::move (request));

        // One step takes the request, then one step per chunk; the chunks are framed into
        // MIDI messages and handed to the (unconnected) state machine.
        do
            packets.pump();
        while (packets.current.sendState != 2);
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * messageSize);
}
BENCHMARK (BM_EncodeOutgoing16383);
