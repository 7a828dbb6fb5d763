#pragma once

#include "stores/StoreWorkGate.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/**
    The common ground of the stores' progress windows: a window titled " " with the status
    "Please wait...", drawn with the look its maker lends it (whose title carries the visible
    title), and a claim on the stores for as long as its worker runs.

    A subclass's destructor stops the thread before its own members go.

    The window completes (JUCE's own completion: hidden, then threadComplete, once, on the
    message thread) as soon as its worker has ended, rather than on the next tick of JUCE's
    100 ms progress timer, which stays as the fallback.
*/
class StoreProgressWindow : public juce::ThreadWithProgressWindow,
                            private juce::AsyncUpdater
{
public:
    /** How many progress windows exist now (from construction to destruction). Message thread. */
    static int getNumOpen();

    /** Runs the function on the message thread once no progress window exists any more: on a
        later turn of the loop after the last one has gone, or at once when none exists. */
    static void callWhenNoneOpen (std::function<void()> function);

    /** The look every progress window of the program is drawn with: the alert look, whose title
        band shows title (translated by the caller). */
    static std::unique_ptr<juce::LookAndFeel> makeLook (const juce::String& title);

protected:
    /** lookAndFeel, when given, is owned by the window and attached to it. */
    explicit StoreProgressWindow (std::unique_ptr<juce::LookAndFeel> lookAndFeel);
    ~StoreProgressWindow() override;

    /** Gives the stores back: changes that waited for the worker are applied. Called by the
        worker as the last thing it does; the window then completes once its thread has ended. */
    void endStoreWork();

private:
    void handleAsyncUpdate() override;

    std::unique_ptr<juce::LookAndFeel> lookAndFeel;
    std::unique_ptr<StoreWorkGate::ScopedWork> storeWork;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StoreProgressWindow)
};
