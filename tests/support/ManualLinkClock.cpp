/*
 * Records what the device link asks of its clock instead of acting on it: pauses, delayed calls,
 * timer starts and MultiTimer starts and stops each go into their own list or map under one mutex,
 * and the test reads or drains them afterwards. Delayed calls run only when runDelayedCalls is
 * called. Construction installs the object as the link clock and destruction removes it, so the
 * clock is in effect only while the object lives.
 */
#include "support/ManualLinkClock.h"

ManualLinkClock::ManualLinkClock()
{
    setLinkClock (this);
}

ManualLinkClock::~ManualLinkClock()
{
    setLinkClock (nullptr);
}

void ManualLinkClock::pause (int milliseconds)
{
    const std::lock_guard<std::mutex> sl (lock);
    pauses.push_back (milliseconds);
}

void ManualLinkClock::callAfterDelay (int milliseconds, std::function<void()> function)
{
    const std::lock_guard<std::mutex> sl (lock);
    delayed.emplace_back (milliseconds, std::move (function));
}

void ManualLinkClock::startTimer (juce::Timer& timer, int intervalMilliseconds)
{
    const std::lock_guard<std::mutex> sl (lock);
    timers.emplace_back (&timer, intervalMilliseconds);
}

void ManualLinkClock::startMultiTimer (juce::MultiTimer& timer, int timerId, int intervalMilliseconds)
{
    const std::lock_guard<std::mutex> sl (lock);
    // A period of at least 1 keeps a start apart from a stop, which is recorded with period 0, so
    // a start asked for with 0 ms is recorded as 1.
    const auto period = juce::jmax (1, intervalMilliseconds);
    multiTimerEvents.push_back ({ &timer, { timerId, period } });
    multiTimerPeriods[{ &timer, timerId }] = period;
    // Called with the lock held, since it writes offMessageThread.
    noteThread (timer);
}

void ManualLinkClock::stopMultiTimer (juce::MultiTimer& timer, int timerId)
{
    const std::lock_guard<std::mutex> sl (lock);
    multiTimerEvents.push_back ({ &timer, { timerId, 0 } });
    multiTimerPeriods.erase ({ &timer, timerId });
    noteThread (timer);
}

void ManualLinkClock::noteThread (const juce::MultiTimer& timer)
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        ++offMessageThread[&timer];
}

int ManualLinkClock::getCallsOffMessageThread (const juce::MultiTimer& timer) const
{
    const std::lock_guard<std::mutex> sl (lock);
    const auto found = offMessageThread.find (&timer);
    return found != offMessageThread.end() ? found->second : 0;
}

int ManualLinkClock::getTimerPeriod (const juce::MultiTimer& timer, int timerId) const
{
    const std::lock_guard<std::mutex> sl (lock);
    const auto found = multiTimerPeriods.find ({ &timer, timerId });
    return found != multiTimerPeriods.end() ? found->second : 0;
}

std::vector<ManualLinkClock::MultiTimerEvent> ManualLinkClock::takeMultiTimerEvents (const juce::MultiTimer& timer)
{
    const std::lock_guard<std::mutex> sl (lock);
    std::vector<MultiTimerEvent> taken;
    std::vector<std::pair<const juce::MultiTimer*, MultiTimerEvent>> others;

    for (const auto& entry : multiTimerEvents)
    {
        if (entry.first == &timer)
            taken.push_back (entry.second);
        else
            others.push_back (entry);
    }

    // Events of the other MultiTimers stay, in their order.
    multiTimerEvents.swap (others);
    return taken;
}

std::vector<int> ManualLinkClock::takePauses()
{
    const std::lock_guard<std::mutex> sl (lock);
    return std::exchange (pauses, {});
}

std::vector<int> ManualLinkClock::getPendingDelays() const
{
    const std::lock_guard<std::mutex> sl (lock);
    std::vector<int> result;

    for (auto& call : delayed)
        result.push_back (call.first);

    return result;
}

int ManualLinkClock::runDelayedCalls()
{
    std::vector<std::pair<int, std::function<void()>>> due;

    {
        const std::lock_guard<std::mutex> sl (lock);
        // The calls are moved out under the lock and run without it, so a call may post another
        // delayed call without deadlock; such a call waits for the next run.
        due.swap (delayed);
    }

    for (auto& call : due)
        call.second();

    return (int) due.size();
}

int ManualLinkClock::getTimerPeriod (const juce::Timer& timer) const
{
    const std::lock_guard<std::mutex> sl (lock);

    // Searched newest first, so a timer started twice reports its latest period; starts are never
    // removed, so a timer once started keeps reporting one.
    for (auto it = timers.rbegin(); it != timers.rend(); ++it)
        if (it->first == &timer)
            return it->second;

    return 0;
}
