#include "platform/DesktopSession.h"
#include "support/MessagePump.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include <unistd.h>

using platform::InstanceLock;

namespace
{
    const char* describe (InstanceLock::Result r)
    {
        switch (r)
        {
            case InstanceLock::Result::taken:             return "taken";
            case InstanceLock::Result::heldByAnotherCopy: return "held by another copy";
            case InstanceLock::Result::cannotBeMade:      return "cannot be made";
        }

        return "?";
    }
}

TEST (InstanceLock, HeldByAnotherCopyIsToldFromCannotBeMade)
{
    const TemporaryFolder folder;
    const auto root = folder.getFile();

    // A regular file where a folder should be: nothing can be made below it, even by root.
    const auto notAFolder = root.getChildFile ("not-a-folder");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));
    const auto unusable = notAFolder.getChildFile ("run").getChildFile ("AmberTrace.lock");

    const auto cache = root.getChildFile ("cache").getChildFile ("AmberTrace.lock");
    const auto temp = root.getChildFile ("AmberTrace-1000.lock");

    // A link in the lock's place, to a file of this user's that anyone could have pointed it at.
    const auto linked = root.getChildFile ("elsewhere");
    ASSERT_TRUE (linked.replaceWithText (""));
    const auto link = root.getChildFile ("link").getChildFile ("AmberTrace.lock");
    ASSERT_TRUE (link.getParentDirectory().createDirectory());
    ASSERT_TRUE (linked.createSymbolicLink (link, false));

    struct Case
    {
        const char* name;
        juce::Array<juce::File> places;
        juce::File expected;        ///< where the lock is taken (empty: nowhere)
    };

    const Case cases[] = {
        { "RuntimeFolder",          { cache, temp },              cache },
        { "NoRuntimeFolder",        { unusable, cache, temp },    cache },
        { "OnlyTheTemporaryFolder", { unusable, unusable, temp }, temp },
        { "Nowhere",                { unusable, unusable },       {} },
        { "ALinkIsNotFollowed",     { link, temp },               temp },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        InstanceLock first (c.places);
        const auto result = first.acquire();

        if (c.expected == juce::File())
        {
            EXPECT_EQ (result, InstanceLock::Result::cannotBeMade) << describe (result);
            continue;
        }

        EXPECT_EQ (result, InstanceLock::Result::taken) << describe (result);
        EXPECT_EQ (first.getLockFile(), c.expected);

        // A second copy finds the first where the first took it.
        InstanceLock second (c.places);
        const auto secondResult = second.acquire();
        EXPECT_EQ (secondResult, InstanceLock::Result::heldByAnotherCopy) << describe (secondResult);
        EXPECT_EQ (second.getLockFile(), c.expected);
    }
}

TEST (InstanceLock, ALockFileOfAnotherUserIsPassedOver)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";

    const TemporaryFolder folder;
    const auto theirs = folder.getFile().getChildFile ("AmberTrace.lock");
    const auto ours = folder.getFile().getChildFile ("AmberTrace-0.lock");
    ASSERT_TRUE (theirs.replaceWithText (""));
    ASSERT_EQ (::chown (theirs.getFullPathName().toRawUTF8(), 65534, 65534), 0);

    InstanceLock lock ({ theirs, ours });
    EXPECT_EQ (lock.acquire(), InstanceLock::Result::taken);
    EXPECT_EQ (lock.getLockFile(), ours);
}

TEST (InstanceLock, ASecondCopyAsksTheFirstToShowItsWindow)
{
    const TemporaryFolder folder;
    const juce::Array<juce::File> places { folder.getFile().getChildFile ("AmberTrace.lock") };

    InstanceLock first (places);
    ASSERT_EQ (first.acquire(), InstanceLock::Result::taken);

    InstanceLock second (places);
    ASSERT_EQ (second.acquire(), InstanceLock::Result::heldByAnotherCopy);
    EXPECT_FALSE (second.askOtherCopyToShowItsWindow()) << "nobody listens yet";

    int requests = 0;
    first.listenForShowRequests ([&] { ++requests; });
    EXPECT_TRUE (second.askOtherCopyToShowItsWindow());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return requests == 1; }));

    EXPECT_TRUE (second.askOtherCopyToShowItsWindow());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return requests == 2; }));

    first.stopListening();
    EXPECT_FALSE (second.askOtherCopyToShowItsWindow());
    EXPECT_EQ (requests, 2);
}

TEST (InstanceLock, ALaunchBesideACopyThatNeverAnswersEnds)
{
    const TemporaryFolder folder;
    const juce::Array<juce::File> places { folder.getFile().getChildFile ("AmberTrace.lock") };

    // The first copy listens, but its message loop never runs here, as in a copy that is
    // stopped or hung: nothing is accepted and its listen queue fills up.
    InstanceLock first (places);
    ASSERT_EQ (first.acquire(), InstanceLock::Result::taken);
    first.listenForShowRequests ([] {});

    InstanceLock later (places);
    ASSERT_EQ (later.acquire(), InstanceLock::Result::heldByAnotherCopy);

    // One launch after another, until one finds the queue full and gives up.
    int reached = 0;
    std::promise<void> launchesDone;
    auto ended = launchesDone.get_future();

    std::thread launches ([&]
    {
        while (later.askOtherCopyToShowItsWindow())
            ++reached;

        launchesDone.set_value();
    });

    const auto allEnded = ended.wait_for (std::chrono::seconds (60)) == std::future_status::ready;

    // Closing the listener lets a launch that still waits go, so the thread can be joined.
    first.stopListening();
    launches.join();

    EXPECT_TRUE (allEnded) << "a launch still waited on the first copy after " << reached << " had reached it";
    EXPECT_GT (reached, 0) << "the first launches find room in the queue";
}
