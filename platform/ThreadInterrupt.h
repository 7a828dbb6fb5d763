#pragma once

#include <juce_core/juce_core.h>

namespace platform
{

/** Makes a blocking wait in another thread of this process (select, poll, a read from a socket)
    return early, as interrupted.

    JUCE's WebInputStream::cancel() closes the connection but leaves the reading thread in its
    wait on the socket until curl's next timer, up to a second or more: interrupting that wait
    lets a cancel end the read at once. The thread must still be running. Any other call the
    thread is in carries on unharmed (file writes, sleeps and condition waits do not notice). */
void interruptBlockingCall (juce::Thread::ThreadID thread);

} // namespace platform
