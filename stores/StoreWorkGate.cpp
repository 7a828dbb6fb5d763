/*
 * Counts the workers using the stores under one mutex and queues the changes that arrive while any
 * run. The last worker to end posts the queue to the message thread, and a worker started on the
 * message thread first runs what is still queued.
 */
#include "stores/StoreWorkGate.h"

namespace
{
    struct StoreWorkState
    {
        std::mutex lock;
        int workers = 0;
        std::vector<std::function<void()>> pending;
    };

    StoreWorkState& gate()
    {
        static StoreWorkState state;
        return state;
    }
}

StoreWorkGate::ScopedWork::ScopedWork()    { workStarted(); }
StoreWorkGate::ScopedWork::~ScopedWork()   { workEnded(); }

void StoreWorkGate::workStarted()
{
    // A change held back for an earlier worker belongs before this one: a new load must not
    // be emptied by the disappearance of the volume it replaces.
    if (juce::MessageManager::existsAndIsCurrentThread())
        runPendingChanges();

    auto& state = gate();
    const std::lock_guard<std::mutex> lock (state.lock);
    ++state.workers;
}

void StoreWorkGate::workEnded()
{
    auto& state = gate();
    bool postPending = false;

    {
        const std::lock_guard<std::mutex> lock (state.lock);
        --state.workers;
        // Only the last worker to end posts, and only when something waits.
        postPending = state.workers == 0 && ! state.pending.empty();
    }

    // Posted outside the lock; runPendingChanges checks the count again, so a worker started in
    // between keeps the changes queued.
    if (postPending)
        juce::MessageManager::callAsync ([] { runPendingChanges(); });
}

bool StoreWorkGate::isBusy()
{
    auto& state = gate();
    const std::lock_guard<std::mutex> lock (state.lock);
    return state.workers > 0;
}

void StoreWorkGate::applyWhenIdle (std::function<void()> change)
{
    auto& state = gate();

    {
        const std::lock_guard<std::mutex> lock (state.lock);

        if (state.workers > 0)
        {
            state.pending.push_back (std::move (change));
            return;
        }
    }

    // Runs outside the lock, so a change that calls back into the gate does not block on the
    // non-recursive mutex.
    change();
}

void StoreWorkGate::runPendingChanges()
{
    auto& state = gate();
    std::vector<std::function<void()>> changes;

    {
        const std::lock_guard<std::mutex> lock (state.lock);

        if (state.workers > 0)
            return;

        // Swapping takes the queue out under the lock; the changes then run unlocked, and anything
        // queued meanwhile waits for the next call.
        changes.swap (state.pending);
    }

    for (auto& change : changes)
        change();
}
