#include "link/MessageThreadLockGate.h"

namespace
{
    struct LockGateState
    {
        std::mutex mutex;
        int portChanges = 0;
        juce::Array<const juce::MessageManager::Lock*> waiting;
    };

    LockGateState& getGate()
    {
        static LockGateState gate;
        return gate;
    }
}

bool MessageThreadLockGate::enter (const juce::MessageManager::Lock& lock)
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();

    // Without a message manager there is no message thread to exclude; on the message thread
    // itself (or on a thread that already holds the lock) tryEnter returns at once.
    if (mm == nullptr)
        return true;

    if (mm->currentThreadHasLockedMessageManager())
        return lock.tryEnter();

    auto& gate = getGate();

    // tryEnter can wake without the lock for reasons of its own; only a port change ends the
    // attempt, or a quit: once quit has been posted, the message manager refuses the lock at
    // once every time, and retrying would spin until the port closes. The delivery is dropped,
    // as a close drops it.
    for (;;)
    {
        if (mm->hasStopMessageBeenSent())
            return false;

        {
            const std::lock_guard<std::mutex> sl (gate.mutex);

            if (gate.portChanges > 0)
                return false;

            gate.waiting.add (&lock);
        }

        const auto gained = lock.tryEnter();

        {
            const std::lock_guard<std::mutex> sl (gate.mutex);
            gate.waiting.removeFirstMatchingValue (&lock);
        }

        if (gained)
            return true;
    }
}

void MessageThreadLockGate::exit (const juce::MessageManager::Lock& lock)
{
    lock.exit();
}

MessageThreadLockGate::ScopedPortChange::ScopedPortChange()
{
    auto& gate = getGate();
    const std::lock_guard<std::mutex> sl (gate.mutex);

    ++gate.portChanges;

    for (auto* waiting : gate.waiting)
        waiting->abort();
}

MessageThreadLockGate::ScopedPortChange::~ScopedPortChange()
{
    auto& gate = getGate();
    const std::lock_guard<std::mutex> sl (gate.mutex);
    --gate.portChanges;
}
