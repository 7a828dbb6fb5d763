/*
 * Sends a quit request either to a function installed for tests or to the running application's
 * systemRequestedQuit.
 */
#include "core/QuitRequest.h"

#include <juce_events/juce_events.h>

namespace
{
    std::function<void()>& replacementQuit()
    {
        static std::function<void()> quit;
        return quit;
    }
}

void requestQuit()
{
    // A non-empty replacement takes the application's place entirely.
    if (auto& replacement = replacementQuit())
    {
        replacement();
        return;
    }

    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

void setQuitRequestForTesting (std::function<void()> replacement)
{
    replacementQuit() = std::move (replacement);
}
