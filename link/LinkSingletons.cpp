/*
 * Holds the one re-entrant lock under which every link singleton is created.
 */
#include "link/LinkSingletons.h"

juce::CriticalSection& getLinkCreationLock()
{
    static juce::CriticalSection lock;
    return lock;
}
