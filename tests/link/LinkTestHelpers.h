/*
 * Shared helpers for the link tests. hexBytes turns a hex literal into the Bytes compared against
 * sent messages, and RecordingReceiver logs each packet-layer callback as a short string.
 * connectPedal performs the single tick that opens the pedal's ports.
 */
#pragma once

#include "link/MIDIManager.h"
#include "link/MIDIReciverListener.h"
#include "support/BytesOf.h"
#include "support/LinkTestRig.h"
#include "support/SimulatedPedal.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

/* Reads each space-separated token as hex and keeps its low byte, so "1FF" gives 0xFF. Empty
   tokens from repeated spaces are skipped. */
inline Bytes hexBytes (const char* text)
{
    Bytes out;

    for (auto& token : juce::StringArray::fromTokens (text, " ", ""))
        if (token.isNotEmpty())
            out.push_back ((juce::uint8) token.getHexValue32());

    return out;
}

/** Writes down what a packet layer delivers. */
class RecordingReceiver : public MIDIReciverListener
{
public:
    void onProgramChange (const juce::uint8*, int) override   { add ("program"); }
    void onControlChange (const juce::uint8*, int) override   { add ("control"); }
    /* The bytes and the event are added under one lock, so the packet and event lists always
       match. */
    void onPacket (const juce::uint8* b, int n) override      { const std::lock_guard<std::mutex> sl (lock); packets.emplace_back (b, b + n); events.push_back ("packet " + juce::String (n)); }
    void onStateReply (const juce::uint8*, int n) override    { add ("state reply " + juce::String (n)); }
    void onRawSysEx (const juce::uint8*, int n) override      { add ("raw " + juce::String (n)); }
    void onProgress (int sent, int total) override            { add ("progress " + juce::String (sent) + "/" + juce::String (total)); }

    /* Both getters return copies taken under the lock, so a reader never sees a vector while a
       callback on another thread is appending to it. */
    std::vector<juce::String> getEvents()       { const std::lock_guard<std::mutex> sl (lock); return events; }
    std::vector<Bytes> getPackets()             { const std::lock_guard<std::mutex> sl (lock); return packets; }

private:
    void add (const juce::String& e)            { const std::lock_guard<std::mutex> sl (lock); events.push_back (e); }

    std::mutex lock;
    std::vector<juce::String> events;
    std::vector<Bytes> packets;
};

/** Ticks until the state machine has opened the pedal's ports. */
inline void connectPedal (LinkTestRig& rig)
{
    /* One tick is expected to take the machine from searching to portsOpen. A failed ASSERT here
       returns only from this helper, so the caller keeps running. */
    rig.tick();
    ASSERT_EQ (rig.getState(), MIDIUSBFsm::portsOpen);
}
