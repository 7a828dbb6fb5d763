#include "support/MessagePump.h"

#include <juce_events/juce_events.h>

namespace juce
{
    // The message loop's single step, from JUCE's Linux message code.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

void pumpPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    for (;;)
    {
        pumpPendingMessages();

        if (condition())
            return true;

        if (juce::Time::getMillisecondCounter() > end)
            return condition();

        juce::Thread::sleep (1);
    }
}
