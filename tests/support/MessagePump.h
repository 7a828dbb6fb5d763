#pragma once

#include <functional>

/** Runs the message loop on the calling (message) thread until the condition holds or the
    time runs out; returns whether the condition held. The time limit only guards against a
    hang: tests never depend on how long anything takes. */
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 10000);

/** Dispatches the messages that are waiting, without blocking. */
void pumpPendingMessages();
