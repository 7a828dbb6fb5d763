#include "support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
    // The message loop's single step, from JUCE's Linux message code.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

void pumpPendingMessages (int maxMessages)
{
    for (int i = 0; i < maxMessages; ++i)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            return;
}

bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    // The condition is looked at after every message, not after a batch: on a loaded machine the
    // queue may never run dry, a batch can take seconds, and a state that one of the program's
    // own timers ends could come and go inside it unseen.
    for (;;)
    {
        const auto handledOne = juce::dispatchNextMessageOnSystemQueue (true);

        if (condition())
            return true;

        if (juce::Time::getMillisecondCounter() > end)
            return false;

        if (! handledOne)
            juce::Thread::sleep (1);
    }
}

bool pollUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return condition();

        juce::Thread::sleep (5);
    }

    return true;
}

bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
