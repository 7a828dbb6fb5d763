#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace juce
{
    // The framework's own one-message dispatch; the event loop of a test binary is run by hand.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

/** Delivers every message already waiting on the message thread (and those they post), up to
    a bound, without waiting for new ones. */
inline void pumpPendingMessages (int maxMessages = 10000)
{
    for (int i = 0; i < maxMessages; ++i)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            return;
}

/** Delivers messages until `done` holds or `maxMilliseconds` of real time have passed (for
    things the window system answers, such as a window appearing). True when `done` held. */
inline bool pumpMessagesUntil (const std::function<bool()>& done, int maxMilliseconds = 5000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) maxMilliseconds;

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

/** True when there is a display to open real windows on (tests that need one skip without). */
inline bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
