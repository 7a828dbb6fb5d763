#pragma once

#include "link/CMIDIUsbIntf.h"
#include "link/MIDIReciverListener.h"

#include <juce_events/juce_events.h>

/** One outgoing message of the packet layer. */
struct PackRequest
{
    juce::uint16 total = 0;         /**< payload length in bytes, at most 16383 */
    juce::uint16 sent = 0;          /**< payload bytes already sent */
    juce::uint16 sendState = 2;     /**< 0 new, 1 sending, 2 idle */
    juce::Array<juce::uint8> payload;
    juce::uint8 command = 0x11;     /**< sent in every chunk; 0x11 reads */
};

/** One reassembly slot: a free slot has total 0. */
struct RecvSlot
{
    juce::uint8 data[16384];
    juce::uint16 received = 0;
    juce::uint16 total = 0;
};

//==============================================================================
/**
    The SysEx packet layer. Outgoing, it queues requests and sends one chunk of at most 183
    nibble-coded payload bytes per step of the 10 ms pump. Incoming, it sorts every message
    from the pedal, reassembles chunked messages in a ring of 64 slots and hands complete
    messages, state replies, firmware-update messages and send progress to its receivers.

    Process-wide through getInstance(), which wires it to the state machine; a free-standing
    instance (tests, benchmarks) is wired to nothing.
*/
class CPackTrans : public juce::DeletedAtShutdown,
                   public COMMReciverListener
{
public:
    CPackTrans();
    ~CPackTrans() override;

    /** The instance, created and wired on first use. */
    static CPackTrans* getInstance();

    /** The instance, or null when none exists. */
    static CPackTrans* getInstanceWithoutCreating() noexcept;

    //==============================================================================
    /** Appends a request to the send queue; any thread. A request longer than 16383 bytes
        cannot be framed and is refused (returns false). */
    bool appendRequest (PackRequest request);

    /** Requests waiting in the queue. */
    int getNumQueuedRequests() const;

    /** One step of sending; every 10 ms on the message thread. */
    void pump();

    /** Sorts and reassembles one incoming message; MIDI input thread. */
    void onReceive (const juce::uint8* bytes, int length) override;

    //==============================================================================
    /** Told of what comes in, and of the progress of sends. */
    LinkListenerList<MIDIReciverListener> receivers;

    /** The transport toward the state machine. */
    CMIDIUsbIntf transport;

    /** The request being sent (message thread). */
    PackRequest current;

    /** Number of reassembly slots. */
    static constexpr int numSlots = 64;

    /** The index of the slot of the message being reassembled. */
    juce::uint8 getSlotIndex() const noexcept     { return slotIndex; }

    /** A reassembly slot (for tests). */
    const RecvSlot& getSlot (int index) const     { return slots[(size_t) index]; }

private:
    /** Sends the next chunk of current; returns whether chunks remain. */
    bool sendChunk();

    void reassembleChunk (const juce::uint8* b, int len);

    juce::Array<juce::uint8> chunkBuffer;

    juce::Array<PackRequest> queue;
    juce::CriticalSection queueLock;

    std::unique_ptr<RecvSlot[]> slots;
    juce::uint8 slotIndex = 0;

    static std::atomic<CPackTrans*> instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CPackTrans)
};
