#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** Held while one of the link's singletons is created, so that two threads asking for it at
    the same time get the same object. Re-entrant: creating one singleton creates others. */
juce::CriticalSection& getLinkCreationLock();

/** The creation every link singleton shares: the published instance, or, under the creation
    lock, a new one made and wired up by create() and then published. */
template <typename Type, typename Create>
Type* getOrCreateLinkSingleton (std::atomic<Type*>& instance, Create&& create)
{
    if (auto* existing = instance.load())
        return existing;

    const juce::ScopedLock sl (getLinkCreationLock());

    if (auto* existing = instance.load())
        return existing;

    auto* created = create();
    instance.store (created);
    return created;
}
