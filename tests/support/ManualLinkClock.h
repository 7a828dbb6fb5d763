#pragma once

#include "link/LinkClock.h"

#include <map>
#include <mutex>
#include <vector>

/**
    A clock for the device link that never waits: it records every pause asked for, keeps
    delayed calls until runDelayedCalls(), and records timer starts without starting them (the
    test drives the ticks and the pump itself). Installed with setLinkClock.
*/
class ManualLinkClock final : public LinkClock
{
public:
    ManualLinkClock();
    ~ManualLinkClock() override;

    void pause (int milliseconds) override;
    void callAfterDelay (int milliseconds, std::function<void()> function) override;
    void startTimer (juce::Timer& timer, int intervalMilliseconds) override;
    void startMultiTimer (juce::MultiTimer& timer, int timerId, int intervalMilliseconds) override;
    void stopMultiTimer (juce::MultiTimer& timer, int timerId) override;

    /** The pauses asked for so far, in order; clears the record. */
    std::vector<int> takePauses();

    /** The delays of the calls waiting to run. */
    std::vector<int> getPendingDelays() const;

    /** Runs the calls that are waiting (on the calling thread, which should be the message
        thread); returns how many ran. */
    int runDelayedCalls();

    /** The period a timer was started with, or 0. */
    int getTimerPeriod (const juce::Timer& timer) const;

    /** The period one timer of a MultiTimer runs with, or 0 when it was never started or
        was stopped since. */
    int getTimerPeriod (const juce::MultiTimer& timer, int timerId) const;

    /** True while one timer of a MultiTimer is started and not stopped. */
    bool isTimerRunning (const juce::MultiTimer& timer, int timerId) const
    {
        return getTimerPeriod (timer, timerId) > 0;
    }

    /** A start (period > 0) or a stop (period 0) of one timer of a MultiTimer. */
    struct MultiTimerEvent
    {
        int timerId;
        int period;

        bool operator== (const MultiTimerEvent& other) const { return timerId == other.timerId && period == other.period; }
    };

    /** The starts and stops of a MultiTimer's timers so far, in order; clears its record. */
    std::vector<MultiTimerEvent> takeMultiTimerEvents (const juce::MultiTimer& timer);

    /** How many starts and stops of a MultiTimer's timers came from another thread than the
        message thread. */
    int getCallsOffMessageThread (const juce::MultiTimer& timer) const;

private:
    void noteThread (const juce::MultiTimer& timer);

    mutable std::mutex lock;
    std::vector<int> pauses;
    std::vector<std::pair<int, std::function<void()>>> delayed;
    std::vector<std::pair<const juce::Timer*, int>> timers;
    std::vector<std::pair<const juce::MultiTimer*, MultiTimerEvent>> multiTimerEvents;
    std::map<std::pair<const juce::MultiTimer*, int>, int> multiTimerPeriods;
    std::map<const juce::MultiTimer*, int> offMessageThread;
};
