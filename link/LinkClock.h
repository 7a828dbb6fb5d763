#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/**
    The pauses and ticks of the device link.

    The link waits between chunks and between the two state queries, runs its state machine
    on a 100 ms tick and its send queue on a 10 ms pump, and schedules the state query one
    second ahead; the user interface runs its connection and reply timers. All of that goes through this clock: in the program it is the real one
    (sleeps, JUCE timers and delayed calls); tests put a manual clock in its place so that
    they run in milliseconds, drive the ticks themselves and can see every pause requested.
*/
class LinkClock
{
public:
    virtual ~LinkClock() = default;

    /** Blocks the calling thread for the given time. */
    virtual void pause (int milliseconds) = 0;

    /** Runs the function on the message thread after the given time. */
    virtual void callAfterDelay (int milliseconds, std::function<void()> function) = 0;

    /** Starts a timer of the link with the given period. */
    virtual void startTimer (juce::Timer& timer, int intervalMilliseconds) = 0;

    /** Starts (or restarts) one timer of a MultiTimer with the given period. By default the
        real timer is started. */
    virtual void startMultiTimer (juce::MultiTimer& timer, int timerId, int intervalMilliseconds)
    {
        timer.startTimer (timerId, intervalMilliseconds);
    }

    /** Stops one timer of a MultiTimer; one that is not running is left alone. By default the
        real timer is stopped. */
    virtual void stopMultiTimer (juce::MultiTimer& timer, int timerId)
    {
        timer.stopTimer (timerId);
    }
};

/** The clock the link uses: the real one unless one was set with setLinkClock. */
LinkClock& getLinkClock();

/** Puts a clock in place of the real one (nullptr restores it). The caller keeps ownership
    and must keep it alive while the link may use it. For tests and benchmarks. */
void setLinkClock (LinkClock* clock);
