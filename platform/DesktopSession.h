#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

// What the entry point settles with the desktop before and around JUCE: the display, one
// running copy per user, and the terminal's quit signals.

namespace platform
{

/** True when an X display can be opened (the one DISPLAY names). Needs no JUCE. */
bool canOpenDisplay();

//==============================================================================
/**
    One running copy of the program per user: an exclusive lock on a file in the user's
    runtime folder ($XDG_RUNTIME_DIR, else the cache folder). JUCE's own lock on Linux is one
    file in /var/tmp shared by every user, which holds only for the user who created it.
    The lock is held for the object's lifetime.
*/
class InstanceLock
{
public:
    InstanceLock();
    ~InstanceLock();

    /** Takes the lock; false when another copy holds it (or it cannot be made). */
    bool acquire();

    /** The lock file. */
    static juce::File getLockFile();

    /** Puts the lock file in this folder (an empty File restores the real one). For tests. */
    static void setLockFolderForTesting (const juce::File& folder);

private:
    int fd = -1;

    JUCE_DECLARE_NON_COPYABLE (InstanceLock)
};

//==============================================================================
/** Routes SIGINT, SIGTERM and SIGHUP to the function, run on the message thread (JUCE itself
    ends the loop at once on Ctrl+C; SIGTERM and SIGHUP kill the process). Call after JUCE has
    started its message loop's machinery; stopRoutingQuitSignals() before it shuts down. */
void routeQuitSignals (std::function<void()> onQuit);
void stopRoutingQuitSignals();

} // namespace platform
