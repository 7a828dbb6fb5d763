#pragma once

#include <functional>

/** The message loop of a test binary is run by hand on the calling (message) thread. */

/** Dispatches the messages that are waiting (and those they post), up to a bound, without
    waiting for new ones. */
void pumpPendingMessages (int maxMessages = 10000);

/** Runs the message loop until the condition holds or the time runs out; returns whether the
    condition held. It looks after every message it handles, whatever the backlog, so that a
    state lasting from one message to the next is seen. The time limit only guards against a
    hang (or waits for what the window system answers, such as a window appearing): tests never
    depend on how long anything takes. It is a minute, far beyond what a load, an import or a
    window takes on a loaded machine (a sanitized run, several test processes per core); it
    costs nothing when the condition comes. */
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 60000);

/** For a test thread that waits on other threads, not on the message loop: checks the
    condition every few milliseconds until it holds or the time runs out, and returns whether it
    held. As above, the limit only guards against a hang. */
bool pollUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 60000);

/** True when there is a display to open real windows on (tests that need one skip without). */
bool hasDisplay();
