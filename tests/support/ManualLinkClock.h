#pragma once

#include "link/LinkClock.h"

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

    /** The pauses asked for so far, in order; clears the record. */
    std::vector<int> takePauses();

    /** The delays of the calls waiting to run. */
    std::vector<int> getPendingDelays() const;

    /** Runs the calls that are waiting (on the calling thread, which should be the message
        thread); returns how many ran. */
    int runDelayedCalls();

    /** The period a timer was started with, or 0. */
    int getTimerPeriod (const juce::Timer& timer) const;

private:
    mutable std::mutex lock;
    std::vector<int> pauses;
    std::vector<std::pair<int, std::function<void()>>> delayed;
    std::vector<std::pair<const juce::Timer*, int>> timers;
};
