#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <mutex>
#include <vector>

/**
    Keeps changes from the message thread away from the stores while a progress window's worker
    uses them.

    The stores have no locks of their own: only one worker runs at a time. The disk-event
    callbacks, though, arrive on the message thread while a worker runs, and their changes to
    the stores (zeroing the presets, emptying the IR list) are held back here until the worker
    has ended.
*/
class StoreWorkGate
{
public:
    /** Marks a worker's use of the stores for the lifetime of the object. Made on the message
        thread when the worker is set up (so that no change slips in before its thread runs),
        it first applies what earlier workers held back. */
    class ScopedWork
    {
    public:
        ScopedWork();
        ~ScopedWork();

        JUCE_DECLARE_NON_COPYABLE (ScopedWork)
    };

    /** Runs the change now when no worker uses the stores, otherwise once the last one has
        ended (on the message thread). Call it on the message thread. */
    static void applyWhenIdle (std::function<void()> change);

    /** True while a worker uses the stores. */
    static bool isBusy();

    /** Runs the held-back changes if no worker uses the stores any more. The end of the last
        worker posts this to the message thread; tests call it directly. */
    static void runPendingChanges();

private:
    static void workStarted();
    static void workEnded();
};
