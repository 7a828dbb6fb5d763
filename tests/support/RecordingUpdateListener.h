/*
 * Turns each listener callback into a short text and appends it to one list under a mutex, so the
 * link's threads can report while a test reads; every reader holds the same lock, and getEvents
 * hands back a copy.
 */
#pragma once

#include "link/UpdateUIListener.h"

#include <mutex>
#include <vector>

/** An UpdateUIListener that writes down what it is told, as short texts ("connected",
    "disconnected", "disconnect requested", "state 1 chosen 0", "version V 1.2.3",
    "update 5"), from whatever thread. */
class RecordingUpdateListener : public UpdateUIListener
{
public:
    /* The flag is written as 0 or 1: state 1 with chosen true gives "state 1 chosen 1". */
    void deviceState (int state, bool chosen) override  { add ("state " + juce::String (state) + " chosen " + juce::String ((int) chosen)); }
    void deviceConnected() override                     { add ("connected"); }
    void deviceDisconnected() override                  { add ("disconnected"); }
    void deviceDisconnectRequested() override           { add ("disconnect requested"); }
    void firmwareVersion (juce::String text) override   { add ("version " + text); }
    /* Only the length is kept; the bytes are not read. */
    void updateMessage (int length, const juce::uint8*) override { add ("update " + juce::String (length)); }

    std::vector<juce::String> getEvents() const
    {
        const std::lock_guard<std::mutex> sl (lock);
        return events;
    }

    bool has (const juce::String& event) const
    {
        const std::lock_guard<std::mutex> sl (lock);
        /* Matches the whole text only, unlike count. */
        return std::find (events.begin(), events.end(), event) != events.end();
    }

    int count (const juce::String& prefix) const
    {
        const std::lock_guard<std::mutex> sl (lock);
        /* Counts by prefix, so count ("update") matches both "update 5" and "update 12". */
        return (int) std::count_if (events.begin(), events.end(), [&] (auto& e) { return e.startsWith (prefix); });
    }

    void clear()
    {
        const std::lock_guard<std::mutex> sl (lock);
        events.clear();
    }

private:
    void add (const juce::String& event)
    {
        const std::lock_guard<std::mutex> sl (lock);
        events.push_back (event);
    }

    mutable std::mutex lock;
    std::vector<juce::String> events;
};
