#pragma once

#include <juce_core/juce_core.h>

/**
    Adds the time until it goes out of scope to one step's total in a record of step times, when
    there is a record: the benchmarks time the steps of long file operations from inside, on the
    very calls they make; the program passes no record and nothing is timed.
*/
template <typename Times>
class StepTimer
{
public:
    StepTimer (Times* times, double Times::* step)
        : total (times != nullptr ? &(times->*step) : nullptr),
          start (total != nullptr ? juce::Time::getHighResolutionTicks() : 0)
    {
    }

    ~StepTimer()
    {
        if (total != nullptr)
            *total += juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
    }

private:
    double* total;
    juce::int64 start;

    JUCE_DECLARE_NON_COPYABLE (StepTimer)
};

template <typename Times>
StepTimer (Times*, double Times::*) -> StepTimer<Times>;
