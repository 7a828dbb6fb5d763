/*
 * Sends queued requests chunk by chunk, and sorts and reassembles what the pedal sends back.
 * appendRequest fills the locked queue from any thread. pump, on the message thread, moves one
 * request into current, then sends one chunk per call through transport, which frames it for the
 * MIDI manager. Incoming messages reach onReceive from the state machine through transport.
 * onReceive dispatches them by their leading bytes and feeds chunks to reassembleChunk's ring of
 * slots.
 */
#include "link/CPackTrans.h"

#include "link/LinkClock.h"
#include "link/LinkSingletons.h"
#include "link/MessageThreadLockGate.h"
#include "link/MIDIManager.h"
#include "link/PacketFraming.h"

std::atomic<CPackTrans*> CPackTrans::instance { nullptr };

CPackTrans::CPackTrans()
    : slots (new RecvSlot[numSlots])
{
    // Reserved up front so that clearQuick in each sendChunk reuses the storage.
    chunkBuffer.ensureStorageAllocated (512);

    for (int i = 0; i < numSlots; ++i)
    {
        slots[(size_t) i].received = 0;
        slots[(size_t) i].total = 0;
    }
}

CPackTrans::~CPackTrans()
{
    // Unhooked from the state machine first: removal waits for a delivery in progress, and the
    // gate keeps that delivery from waiting for this thread meanwhile.
    {
        const MessageThreadLockGate::ScopedPortChange portChange;

        if (auto* manager = MIDIManager::getInstanceWithoutCreating())
            manager->fsm.messageListeners.remove (&transport);

        transport.commListeners.remove (this);
    }

    auto* self = this;
    // Clears the shared pointer only if it still names this object, so a free-standing instance
    // leaves the process-wide one alone.
    instance.compare_exchange_strong (self, nullptr);
}

CPackTrans* CPackTrans::getInstance()
{
    return getOrCreateLinkSingleton (instance, []
    {
        auto* created = new CPackTrans();
        MIDIManager::getInstance()->fsm.messageListeners.add (&created->transport);
        created->transport.commListeners.add (created);
        return created;
    });
}

CPackTrans* CPackTrans::getInstanceWithoutCreating() noexcept
{
    return instance.load();
}

//==============================================================================
bool CPackTrans::appendRequest (PackRequest request)
{
    if (request.payload.size() > PacketFraming::maxMessageLength)
        return false;

    // The caller's counters are overwritten: total comes from the payload, and sendState 0 makes
    // pump start sending on the step after it dequeues the request.
    request.total = (juce::uint16) request.payload.size();
    request.sent = 0;
    request.sendState = 0;

    const juce::ScopedLock sl (queueLock);
    queue.add (std::move (request));
    return true;
}

int CPackTrans::getNumQueuedRequests() const
{
    const juce::ScopedLock sl (queueLock);
    return queue.size();
}

void CPackTrans::pump()
{
    // A dequeuing step sends nothing, so a request's first chunk goes out on the following step.
    if (current.sendState == 2)
    {
        const juce::ScopedLock sl (queueLock);

        if (queue.isEmpty())
            return;

        current = queue.getReference (0);
        queue.remove (0);
        return;
    }

    if (current.sendState == 0 || current.sendState == 1)
    {
        current.sendState = 1;

        // After the final chunk, current goes idle and the link clock is paused.
        if (! sendChunk())
        {
            current.sendState = 2;
            getLinkClock().pause (5);
        }
    }
}

bool CPackTrans::sendChunk()
{
    chunkBuffer.clearQuick();

    const int total = current.total;
    const int sent = current.sent;
    // A zero-length payload still makes one empty final chunk.
    const int remaining = juce::jmax (0, total - sent);
    const bool firstChunk = sent == 0;
    const auto* payload = current.payload.getRawDataPointer();

    // A payload of 2 × maxChunkPayload + 1 bytes goes out as two full chunks, then a one-byte
    // final chunk.
    if (remaining <= PacketFraming::maxChunkPayload)
    {
        PacketFraming::appendChunk (chunkBuffer, PacketFraming::packetHeader, current.command,
                                    total, sent, payload + sent, remaining);
        transport.send (chunkBuffer.getRawDataPointer(), chunkBuffer.size());
        current.sent = (juce::uint16) (sent + remaining);

        const int nowSent = current.sent;
        // Progress is reported only here, once per message, with sent equal to total.
        receivers.call ([nowSent, total] (MIDIReciverListener& l) { l.onProgress (nowSent, total); });

        // A single-chunk message goes without a pause; the end of a longer one pauses for 1000
        // instead of the 5 between its chunks.
        if (! firstChunk)
            getLinkClock().pause (1000);

        return false;
    }

    PacketFraming::appendChunk (chunkBuffer, PacketFraming::packetHeader, current.command,
                                total, sent, payload + sent, PacketFraming::maxChunkPayload);
    transport.send (chunkBuffer.getRawDataPointer(), chunkBuffer.size());
    current.sent = (juce::uint16) (sent + PacketFraming::maxChunkPayload);

    if (! firstChunk)
        getLinkClock().pause (5);

    return true;
}

//==============================================================================
void CPackTrans::onReceive (const juce::uint8* b, int len)
{
    // Order matters: the status byte is tested first, then the SysEx forms from most to least
    // specific, and the first match wins.
    if (b == nullptr || len < 1)
        return;

    const auto status = b[0];

    if (status >= 0xB0 && status <= 0xBF)
    {
        receivers.call ([b, len] (MIDIReciverListener& l) { l.onControlChange (b, len); });
        return;
    }

    if (status >= 0xC0 && status <= 0xCF)
    {
        receivers.call ([b, len] (MIDIReciverListener& l) { l.onProgramChange (b, len); });
        return;
    }

    if (status != 0xF0)
        return;

    if (len >= 3 && b[1] == 0x7E && b[2] == 0x48)
    {
        receivers.call ([b, len] (MIDIReciverListener& l) { l.onRawSysEx (b, len); });
        return;
    }

    if ((len == 15 || len == 16) && b[9] == 0x12 && b[10] == 0 && b[11] == 0 && b[12] == 0)
    {
        receivers.call ([b, len] (MIDIReciverListener& l) { l.onStateReply (b, len); });
        return;
    }

    // Any other SysEx with 3 at index 8 drops every waiting request; current keeps sending.
    if (len >= 9 && b[8] == 3)
    {
        const juce::ScopedLock sl (queueLock);
        queue.clear();
        return;
    }

    if (len >= 14)
        reassembleChunk (b, len);
}

void CPackTrans::reassembleChunk (const juce::uint8* b, int len)
{
    // Two 7-bit bytes, low first: b[9]=0x10 and b[10]=0x01 give 16 + 128 = 144.
    const int total = b[9] | (b[10] << 7);
    const int offset = b[11] | (b[12] << 7);
    // Each payload byte takes two nibble bytes after index 12, and the last byte is left out; len
    // 20 gives 3 bytes, read from indices 13 to 18.
    const int n = (len - 14) / 2;

    // A chunk reaching past its message's announced length belongs to no message that could
    // ever complete.
    if (offset + n > total)
        return;

    auto* s = &slots[(size_t) slotIndex];

    // A chunk that does not continue the current slot may only start a new message; a stray later
    // chunk is dropped.
    if (! (offset == s->received && total == s->total))
    {
        if (offset != 0)
            return;

        const auto next = (juce::uint8) ((slotIndex + 1) % numSlots);

        // Chunks arrive in order and one message at a time, so only the current slot can still
        // complete: a busy slot anywhere else was abandoned by a pedal that stopped mid-message
        // and is taken over rather than left to block the ring.
        slotIndex = next;
        s = &slots[(size_t) slotIndex];
        s->received = 0;
        s->total = (juce::uint16) total;
    }

    if (offset + n > 16384)
        return;

    for (int i = 0; i < n; ++i)
        s->data[offset + i] = (juce::uint8) (((b[13 + 2 * i] << 4) & 0xFF) | b[14 + 2 * i]);

    s->received = (juce::uint16) (s->received + n);

    if (s->received == s->total)
    {
        const auto* data = s->data;
        const int received = s->received;
        receivers.call ([data, received] (MIDIReciverListener& l) { l.onPacket (data, received); });
        // Listeners must copy the data during the call, because the slot is freed right after and
        // reused by a later message.
        s->received = 0;
        s->total = 0;
    }
}
