#pragma once

#include <juce_core/juce_core.h>

/** Held while one of the link's singletons is created, so that two threads asking for it at
    the same time get the same object. Re-entrant: creating one singleton creates others. */
juce::CriticalSection& getLinkCreationLock();
