#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

// What the entry point settles with the desktop before and around JUCE: the display, one
// running copy per user, and the terminal's quit signals.

namespace platform
{

/** True when an X display can be opened (the one DISPLAY names). The connection stays open
    until the process ends, so that the server keeps what the program makes on it before JUCE
    connects. Needs no JUCE. */
bool canOpenDisplay();

/** Creates on the display, through that same connection, the X atoms the window's close
    button and state need, which JUCE only looks up: without a window manager nobody else has
    made them. Before JUCE starts. */
void createWindowManagerAtoms();

//==============================================================================
/**
    One running copy of the program per user: an exclusive lock on a file in the user's
    runtime folder ($XDG_RUNTIME_DIR). JUCE's own lock on Linux is one file in /var/tmp shared
    by every user, which holds only for the user who created it.

    A lock that cannot be made there (no runtime folder, or one that belongs to someone else,
    as after `su`) is tried in the cache folder, then as a per-user file in the temporary
    folder; "cannot be made" is never taken for "another copy runs". The lock is held for the
    object's lifetime.

    The copy that holds the lock can listen beside it for a later copy's request to show its
    window.
*/
class InstanceLock
{
public:
    enum class Result
    {
        taken,              ///< this copy holds the lock
        heldByAnotherCopy,  ///< a running copy holds it
        cannotBeMade        ///< no place would take the lock file
    };

    /** The lock files are tried in this order (the system's places when none are given). */
    explicit InstanceLock (juce::Array<juce::File> lockFilesToTry = getLockFilesToTry());
    ~InstanceLock();

    /** Takes the lock in the first place that can hold it. Needs no JUCE event loop. */
    Result acquire();

    /** The lock file taken, or held by the other copy; empty before acquire() or when none
        could be made. */
    juce::File getLockFile() const                      { return lockFile; }

    /** Where the lock goes: the runtime folder, the cache folder, a per-user file in the
        temporary folder. */
    static juce::Array<juce::File> getLockFilesToTry();

    //==============================================================================
    /** Once the lock is taken: calls the function on the message thread whenever a later copy
        asks this one to show its window. Needs JUCE's event loop; stopListening() before it
        shuts down. */
    void listenForShowRequests (std::function<void()> onRequest);
    void stopListening();

    /** When another copy holds the lock: asks it to show its window. False if it could not be
        reached, also when it does not take the request within a few seconds (a copy that is
        stopped or hung). */
    bool askOtherCopyToShowItsWindow() const;

private:
    juce::File getRequestSocket() const;

    juce::Array<juce::File> lockFilesToTry;
    juce::File lockFile;
    int fd = -1;
    int listener = -1;

    JUCE_DECLARE_NON_COPYABLE (InstanceLock)
};

//==============================================================================
/** Routes SIGINT, SIGTERM and SIGHUP to the function, run on the message thread (JUCE itself
    ends the loop at once on Ctrl+C; SIGTERM and SIGHUP kill the process). Call after JUCE has
    started its message loop's machinery; stopRoutingQuitSignals() before it shuts down. */
void routeQuitSignals (std::function<void()> onQuit);
void stopRoutingQuitSignals();

} // namespace platform
