/*
 * Hands the link its clock: a real one that sleeps the thread and uses JUCE timers and delayed
 * calls, or whichever replacement setLinkClock last stored.
 */
#include "link/LinkClock.h"

#include <atomic>

namespace
{
    class RealLinkClock final : public LinkClock
    {
    public:
        void pause (int milliseconds) override
        {
            juce::Thread::sleep (milliseconds);
        }

        void callAfterDelay (int milliseconds, std::function<void()> function) override
        {
            juce::Timer::callAfterDelay (milliseconds, std::move (function));
        }

        void startTimer (juce::Timer& timer, int intervalMilliseconds) override
        {
            timer.startTimer (intervalMilliseconds);
        }
    };

    std::atomic<LinkClock*> replacementClock { nullptr };
}

LinkClock& getLinkClock()
{
    if (auto* clock = replacementClock.load())
        return *clock;

    // Created on the first call that finds no replacement; setLinkClock(nullptr) returns to it.
    static RealLinkClock realClock;
    return realClock;
}

void setLinkClock (LinkClock* clock)
{
    replacementClock.store (clock);
}
