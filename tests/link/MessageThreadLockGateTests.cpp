#include <gtest/gtest.h>

#include "link/MessageThreadLockGate.h"
#include "support/TestProcess.h"

#include <thread>

namespace
{
    // Runs in a process of its own: once quit has been posted, this process's message manager
    // takes no more messages, which would end every test after it.
    [[noreturn]] void deliverAfterQuit()
    {
        juce::MessageManager::getInstance()->stopDispatchLoop();

        // A pedal message arriving during shutdown, on the MIDI input thread.
        std::atomic<int> result { -1 };
        std::thread midiThread ([&result]
        {
            const juce::MessageManager::Lock lock;
            const auto entered = MessageThreadLockGate::enter (lock);

            if (entered)
                MessageThreadLockGate::exit (lock);

            result = entered ? 1 : 0;
        });

        // The message thread carries on with its shutdown and never dispatches again; a gate
        // that kept retrying would never let the MIDI thread go.
        midiThread.join();
        exitTestProcessNow (result == 0 ? 0 : 1);
    }
}

TEST (MessageThreadLockGate, ADeliveryDuringShutdownIsDroppedNotRetried)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (deliverAfterQuit(), ::testing::ExitedWithCode (0), "");
}
