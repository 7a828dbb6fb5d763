#pragma once

#include <juce_events/juce_events.h>

/**
    Lets the MIDI input thread take the message-thread lock without risking a wait cycle.

    A reassembled message is parsed on the MIDI input thread while the message-thread lock is
    held, and the MIDI service holds its own callback lock while it delivers. The message
    thread takes that callback lock whenever it opens, stops or deletes a port, and it also
    waits for running deliveries when the link is torn down. If the MIDI thread were then
    waiting for the message thread, neither could go on.

    So the message thread marks every such stretch with a ScopedPortChange: while one is
    alive, a MIDI-thread attempt to take the message-thread lock gives up at once (and one
    already waiting is woken and gives up). The message being delivered is dropped, which is
    harmless: its port is going away.
*/
class MessageThreadLockGate
{
public:
    /** Takes the message-thread lock for the MIDI thread. Returns false, without the lock,
        when a port change is under way or the message manager has been told to quit. Call
        exit() after a successful enter(). */
    static bool enter (const juce::MessageManager::Lock& lock);

    /** Releases a lock taken with enter(). */
    static void exit (const juce::MessageManager::Lock& lock);

    /** Held on the message thread around anything that may wait for a MIDI delivery to end. */
    class ScopedPortChange
    {
    public:
        ScopedPortChange();
        ~ScopedPortChange();

        JUCE_DECLARE_NON_COPYABLE (ScopedPortChange)
    };
};
