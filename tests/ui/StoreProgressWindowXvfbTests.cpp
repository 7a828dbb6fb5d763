// The progress windows' completion, in a real window: run under Xvfb (the test command does;
// locally use xvfb-run). Skipped without a display.

#include <gtest/gtest.h>

#include "support/MessagePump.h"
#include "ui/StoreProgressWindow.h"

namespace
{
    // Records each completion and what held when it ran; it stays alive after its completion,
    // so that a second one would show.
    struct RecordingProgressWindow : public StoreProgressWindow
    {
        RecordingProgressWindow() : StoreProgressWindow (nullptr) {}
        ~RecordingProgressWindow() override   { stopThread (10000); }

        void run() override   { endStoreWork(); }

        void threadComplete (bool cancelled) override
        {
            ++completions;
            onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
            threadEnded = ! isThreadRunning();
            userCancelled = cancelled;
        }

        // JUCE's progress timer, whose tick completes the window when nothing else has.
        juce::Timer& progressTimer()   { return (juce::Timer&) *this; }

        int completions = 0;
        bool onMessageThread = false, threadEnded = false, userCancelled = true;
    };
}

TEST (StoreProgressWindow, CompletesOnceAfterItsWorkerEndsWhicheverNoticesFirst)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    struct Case { const char* name; bool timerTicksFirst; };

    for (const auto& c : { Case { "the worker's end", false },
                           Case { "JUCE's progress timer", true } })
    {
        SCOPED_TRACE (c.name);

        auto window = std::make_unique<RecordingProgressWindow>();
        bool quitHoldReleased = false;
        StoreProgressWindow::callWhenNoneOpen ([&] { quitHoldReleased = true; });

        window->launchThread (juce::Thread::Priority::normal);
        ASSERT_TRUE (window->waitForThreadToExit (60000));

        // Only what is waiting now is dispatched: the worker's end is noticed without waiting
        // for the timer's next tick.
        if (c.timerTicksFirst)
            window->progressTimer().timerCallback();

        pumpPendingMessages();

        EXPECT_EQ (window->completions, 1);
        EXPECT_TRUE (window->onMessageThread);
        EXPECT_TRUE (window->threadEnded);
        EXPECT_FALSE (window->userCancelled);
        EXPECT_FALSE (window->getAlertWindow()->isVisible());
        EXPECT_FALSE (window->progressTimer().isTimerRunning());
        EXPECT_FALSE (quitHoldReleased);

        window.reset();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return quitHoldReleased; }));
        EXPECT_EQ (StoreProgressWindow::getNumOpen(), 0);
    }
}
