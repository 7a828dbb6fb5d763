#include "ui/StoreProgressWindow.h"

#include "ui/MVAlertWindowLookAndFeel.h"

#include <vector>

namespace
{
    int numOpen = 0;

    std::vector<std::function<void()>>& waitingForNoneOpen()
    {
        static std::vector<std::function<void()>> waiting;
        return waiting;
    }

    void runIfNoneOpen()
    {
        if (numOpen > 0)
            return;

        auto due = std::exchange (waitingForNoneOpen(), {});

        for (auto& function : due)
            function();
    }
}

int StoreProgressWindow::getNumOpen()
{
    return numOpen;
}

void StoreProgressWindow::callWhenNoneOpen (std::function<void()> function)
{
    if (numOpen == 0)
    {
        function();
        return;
    }

    waitingForNoneOpen().push_back (std::move (function));
}

std::unique_ptr<juce::LookAndFeel> StoreProgressWindow::makeLook (const juce::String& title)
{
    auto look = std::make_unique<MVAlertWindowLookAndFeel>();
    look->title = title;
    return look;
}

StoreProgressWindow::StoreProgressWindow (std::unique_ptr<juce::LookAndFeel> look)
    : juce::ThreadWithProgressWindow (" ", true, false, 10000),
      lookAndFeel (std::move (look)),
      storeWork (std::make_unique<StoreWorkGate::ScopedWork>())
{
    ++numOpen;
    setStatusMessage (TRANS ("Please wait..."));

    if (lookAndFeel != nullptr)
        if (auto* window = getAlertWindow())
            window->setLookAndFeel (lookAndFeel.get());
}

void StoreProgressWindow::endStoreWork()
{
    storeWork.reset();
    triggerAsyncUpdate();
}

void StoreProgressWindow::handleAsyncUpdate()
{
    // JUCE's progress timer is private to its window, and its tick is the window's completion.
    // A C-style cast reaches that base; calling the tick ourselves keeps JUCE's completion as it
    // is, and it stops the timer, so the completion runs once whichever of the two comes first.
    auto& progressTimer = (juce::Timer&) *this;

    // Not launched, or completed already.
    if (! progressTimer.isTimerRunning())
        return;

    // The worker posted this as its last step, so its thread is a moment from its end. Should
    // it take longer, the timer's next tick completes the window as before.
    if (! waitForThreadToExit (50))
        return;

    progressTimer.timerCallback();
}

StoreProgressWindow::~StoreProgressWindow()
{
    stopThread (10000);

    if (auto* window = getAlertWindow())
        window->setLookAndFeel (nullptr);

    // The window is gone only once this destructor and the subclass's have returned.
    if (--numOpen == 0 && ! waitingForNoneOpen().empty())
        juce::MessageManager::callAsync (runIfNoneOpen);
}
