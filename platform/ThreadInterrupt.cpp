#include "platform/ThreadInterrupt.h"

#include <mutex>
#include <pthread.h>
#include <signal.h>

namespace
{
    // SIGURG is ignored by default (so a stray one harms nothing) and this program owns no socket
    // that raises it. Its handler does nothing: the signal's arrival alone ends the wait with
    // EINTR, as no SA_RESTART is set (select and poll are never restarted anyway).
    constexpr int interruptSignal = SIGURG;

    extern "C" void ignoreInterrupt (int) {}

    void installHandler()
    {
        static std::once_flag once;

        std::call_once (once, []
        {
            struct sigaction action {};
            action.sa_handler = ignoreInterrupt;
            sigemptyset (&action.sa_mask);
            action.sa_flags = 0;
            sigaction (interruptSignal, &action, nullptr);
        });
    }
}

void platform::interruptBlockingCall (juce::Thread::ThreadID thread)
{
    installHandler();
    pthread_kill ((pthread_t) thread, interruptSignal);
}
