// The factory data archive's download against a local web server on 127.0.0.1: what the
// headers must say, and how a silent, trickling or endless server ends.

#include "maintenance/ArchiveDownload.h"
#include "maintenance/DownloadFileWindow.h"
#include "platform/FreeSpace.h"
#include "support/LocalHttpServer.h"
#include "support/MessagePump.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
    using Outcome = ArchiveDownload::Outcome;
    using Clock = std::chrono::steady_clock;

    const juce::String archivePath ("/Duskwave/AmberTrace.zip");

    /** How long the tests let a download run before they call it stuck, cancel it and fail: a
        healthy one here ends within a few seconds even on a loaded machine, while each case's
        fault would keep its download going for many minutes. */
    constexpr int stuckAfterSeconds = 60;

    /** Limits under which nothing ends a download for many minutes: ten minutes to connect or
        below curl's low speed, ten minutes of grace before the average rate counts, half an hour
        in all. Each case shortens only the limit it is about, so that no other limit can end its
        download first, however slow the machine. */
    ArchiveDownload::Limits unhurriedLimits()
    {
        ArchiveDownload::Limits limits;
        limits.connectionTimeoutMilliseconds = 10 * 60 * 1000;
        limits.graceMilliseconds = 10 * 60 * 1000;
        limits.minimumAverageBytesPerSecond = 16 * 1024;
        limits.totalMilliseconds = 30 * 60 * 1000;
        limits.freeSpaceMargin = 1024 * 1024;
        return limits;
    }

    juce::MemoryBlock archiveBytes (size_t size)
    {
        juce::MemoryBlock block (size);

        for (size_t i = 0; i < size; ++i)
            block[i] = (char) (i * 7 + i / 251);

        return block;
    }

    /** One download on a thread of its own, which the test can cancel. */
    struct RunningDownload
    {
        RunningDownload (const juce::String& url, const juce::File& file, const ArchiveDownload::Limits& limits)
            : destination (file),
              worker ([this, url, limits]
              {
                  outcome = ArchiveDownload::download (url, destination, limits, canceller, [this] (double p) { progress = p; });
                  endedAt = Clock::now();
                  ended = true;
              })
        {
        }

        ~RunningDownload()   { stop(); }

        /** Waits for the download to end by itself, for stuckAfterSeconds at most, then cancels
            what still runs and waits for it: true when it had ended by itself. */
        bool endsByItself()
        {
            const auto byItself = pollUntil ([this] { return ended.load(); }, stuckAfterSeconds * 1000);
            stop();
            return byItself;
        }

        void stop()
        {
            canceller.cancel();

            if (worker.joinable())
                worker.join();
        }

        const juce::File destination;
        FetchCanceller canceller;
        std::atomic<bool> ended { false };
        std::atomic<double> progress { 0.0 };
        Outcome outcome = Outcome::complete;    // read once stopped
        const Clock::time_point startedAt = Clock::now();
        Clock::time_point endedAt;              // read once stopped
        std::thread worker;

        /** From the start to the end, once stopped. */
        double seconds() const   { return std::chrono::duration<double> (endedAt - startedAt).count(); }

        /** From the start until now. */
        double secondsSoFar() const   { return std::chrono::duration<double> (Clock::now() - startedAt).count(); }
    };

    struct ArchiveDownloadTest : public ::testing::Test
    {
        void TearDown() override   { FreeSpace::setForTesting (-1); }

        /** Downloads the archive; a download that does not end by itself in time fails the test
            (and is cancelled). */
        Outcome download (const ArchiveDownload::Limits& limits, const char* name)
        {
            RunningDownload running (server.getBaseAddress() + archivePath, destination(), limits);
            EXPECT_TRUE (running.endsByItself()) << name << ": still running after " << stuckAfterSeconds << " s";
            return running.outcome;
        }

        juce::File destination() const   { return folder.getFile().getChildFile ("AmberTrace.zip"); }

        LocalHttpServer server;
        TemporaryFolder folder;
    };
}

TEST_F (ArchiveDownloadTest, AWholeReplyIsWrittenAsSent)
{
    const auto bytes = archiveBytes (300000);
    server.setReply (archivePath, LocalHttpServer::Reply::data (bytes));
    destination().replaceWithText ("an older archive");

    EXPECT_EQ (download (unhurriedLimits(), "whole"), Outcome::complete);

    juce::MemoryBlock written;
    ASSERT_TRUE (destination().loadFileAsData (written));
    EXPECT_TRUE (written == bytes);
}

TEST_F (ArchiveDownloadTest, RepliesRefusedAtTheirHeaders)
{
    // Every case is refused at its headers, and leaves no file. Under these limits nothing else
    // ends a download for many minutes: one that read on would complete, end otherwise, or run
    // past the guard.
    const auto bytes = archiveBytes (100000);

    auto noLength = LocalHttpServer::Reply::data (bytes);
    noLength.sendContentLength = false;

    // No length, and a body so slow (16 bytes a second) that the first piece read takes over
    // four minutes: only a refusal at the headers ends it soon.
    auto noLengthSlowBody = LocalHttpServer::Reply::data (bytes).trickling (64, 4000);
    noLengthSlowBody.sendContentLength = false;

    // A fast reply that never ends: no length either.
    auto endless = LocalHttpServer::Reply::data (bytes);
    endless.endless = true;

    auto tooLong = LocalHttpServer::Reply::data (bytes);
    tooLong.announcedLength = (juce::int64) 3 * 1024 * 1024;

    LocalHttpServer elsewhere;
    elsewhere.setReply (archivePath, LocalHttpServer::Reply::data (bytes));

    struct Case { const char* name; LocalHttpServer::Reply reply; Outcome expected; };

    const Case cases[] =
    {
        { "no Content-Length",           noLength, Outcome::refused },
        { "slow, no Content-Length",     noLengthSlowBody, Outcome::refused },
        { "endless",                     endless, Outcome::refused },
        { "404",                         LocalHttpServer::Reply::data (bytes, 404), Outcome::refused },
        { "500",                         LocalHttpServer::Reply::data (bytes, 500), Outcome::refused },
        { "redirect to another server",  LocalHttpServer::Reply::redirect (elsewhere.getBaseAddress() + archivePath), Outcome::refused },
        { "longer than the room",        tooLong, Outcome::refused },
    };

    // Room for 2 MiB beside the margin.
    FreeSpace::setForTesting (unhurriedLimits().freeSpaceMargin + 2 * 1024 * 1024);

    for (const auto& c : cases)
    {
        server.setReply (archivePath, c.reply);
        destination().replaceWithText ("an older archive");

        EXPECT_EQ (download (unhurriedLimits(), c.name), c.expected) << c.name;
        EXPECT_FALSE (destination().exists()) << c.name;
    }

    EXPECT_EQ (elsewhere.getNumRequests(), 0) << "a redirect was followed";
}

TEST_F (ArchiveDownloadTest, SlowServersEndWithinTheirLimits)
{
    // Each case shortens only the limit it is about: without that limit its download would run
    // for many minutes, past the guard.

    // A silent server: curl's low-speed rule ends it about a second after the connection.
    auto silent = LocalHttpServer::Reply::data (archiveBytes (1000));
    silent.silent = true;

    auto oneSecondToConnect = unhurriedLimits();
    oneSecondToConnect.connectionTimeoutMilliseconds = 1000;

    // 2 KiB a second of a 1 MiB archive (512 s): never still for long, far below the minimum
    // rate, which counts after a second.
    auto trickle = LocalHttpServer::Reply::data (archiveBytes (1024 * 1024));
    trickle.trickleBytes = 512;
    trickle.trickleGapMs = 250;

    auto oneSecondOfGrace = unhurriedLimits();
    oneSecondOfGrace.graceMilliseconds = 1000;

    // A reply that announces a length, sends half at once and the rest ten minutes later:
    // whichever notices the stall first, curl's low-speed rule or the average rate, ends it.
    auto stalled = LocalHttpServer::Reply::data (archiveBytes (200000));
    stalled.trickleBytes = 100000;
    stalled.trickleGapMs = 10 * 60 * 1000;

    auto both = oneSecondToConnect;
    both.graceMilliseconds = 1000;

    // A silent server for a download whose connection time-out is longer than its whole time:
    // the deadline ends it, though the read still waits for the headers.
    auto twoSecondsInAll = unhurriedLimits();
    twoSecondsInAll.totalMilliseconds = 2000;

    struct Case { const char* name; LocalHttpServer::Reply reply; ArchiveDownload::Limits limits; std::vector<Outcome> expected; };

    const Case cases[] =
    {
        { "silent",                 silent,  oneSecondToConnect, { Outcome::failed } },
        { "trickle",                trickle, oneSecondOfGrace,   { Outcome::tooSlow } },
        { "stalled",                stalled, both,               { Outcome::failed, Outcome::tooSlow } },
        { "silent past the whole",  silent,  twoSecondsInAll,    { Outcome::tooSlow } },
    };

    for (const auto& c : cases)
    {
        server.setReply (archivePath, c.reply);

        const auto outcome = download (c.limits, c.name);
        EXPECT_NE (std::find (c.expected.begin(), c.expected.end(), outcome), c.expected.end()) << c.name << ": " << (int) outcome;
        EXPECT_FALSE (destination().exists()) << c.name;
    }
}

TEST_F (ArchiveDownloadTest, ACancelEndsItAtOnce)
{
    // Between its own checks curl waits on the socket until its next timer, up to a second away;
    // a cancel must end that wait, not sit it out, whether the server is silent or has stopped
    // halfway. One such wait is too short to tell from a pause of a loaded machine, so they are
    // added up: many downloads wait at once, under limits that end nothing for minutes, and are
    // cancelled one after another, each after a pause a little longer than the one before, so
    // that the cancels fall all over curl's second. Cancels that sat out curl's waits would take
    // about half a second each, eight seconds in all; cancels that end them take milliseconds.
    constexpr int downloads = 16;
    constexpr double allowedSeconds = 3.0;

    auto silent = LocalHttpServer::Reply::data (archiveBytes (1000));
    silent.silent = true;

    auto halfThenSilence = LocalHttpServer::Reply::data (archiveBytes (200000));
    halfThenSilence.trickleBytes = 100000;
    halfThenSilence.trickleGapMs = 10 * 60 * 1000;

    struct Case { const char* name; LocalHttpServer::Reply reply; bool reading; };

    for (const auto& c : { Case { "waiting for the headers", silent, false }, Case { "reading a reply that stopped halfway", halfThenSilence, true } })
    {
        server.setReply (archivePath, c.reply);
        const auto requestsBefore = server.getNumRequests();

        std::vector<std::unique_ptr<RunningDownload>> running;

        for (int i = 0; i < downloads; ++i)
            running.push_back (std::make_unique<RunningDownload> (server.getBaseAddress() + archivePath,
                                                                  folder.getFile().getChildFile ("AmberTrace" + juce::String (i) + ".zip"),
                                                                  unhurriedLimits()));

        // Every download waits: for the headers, or for the rest of a reply it has read half of.
        ASSERT_TRUE (pollUntil ([&]
        {
            if (! c.reading)
                return server.getNumRequests() == requestsBefore + downloads;

            return std::all_of (running.begin(), running.end(), [] (const auto& d) { return d->progress.load() > 0.4; });
        }, stuckAfterSeconds * 1000)) << c.name;

        double waited = 0;

        for (int i = 0; i < downloads; ++i)
        {
            auto& d = *running[(size_t) i];
            std::this_thread::sleep_for (std::chrono::milliseconds (1000 * i / downloads));

            const auto cancelledAt = Clock::now();
            d.canceller.cancel();
            d.stop();
            waited += std::chrono::duration<double> (d.endedAt - cancelledAt).count();

            EXPECT_EQ (d.outcome, Outcome::cancelled) << c.name;
            EXPECT_FALSE (d.destination.exists()) << c.name;
        }

        EXPECT_LT (waited, allowedSeconds) << c.name << ": " << downloads << " cancels waited this long in all";
    }
}

//==============================================================================
// The limits the factory download really runs under (a download window's, unless a test set
// others), each seen at work. The bounds are this test's own, far from the time a healthy run
// takes on a loaded machine and far from what a limit moved a long way would give.

TEST_F (ArchiveDownloadTest, TheWindowsOwnLimitsEndSlowServersInTheirTime)
{
    // Three servers at once, each with the time it should take:
    // - silent: curl's low-speed rule ends it after its 10 s below 100 bytes a second. A second
    //   would end it before 4 s, ten minutes long after 60 s;
    // - 2 KiB a second, never still (so not that rule), far below the minimum average rate: it
    //   ends once the 30 s of grace are over. A few seconds of grace would end it before 12 s;
    //   minutes of grace, or a far lower minimum rate, not within 120 s (the body lasts 512 s);
    // - 256 KiB a second for 40 s: it outlasts the grace and completes. A minimum rate far above
    //   16 KiB a second, or a whole time shorter than 40 s, would cut it. The server paces it
    //   with short sleeps, which a loaded machine lengthens: its own time only bounds the wait.
    auto silent = LocalHttpServer::Reply::data (archiveBytes (1000));
    silent.silent = true;

    const auto trickle = LocalHttpServer::Reply::data (archiveBytes (1024 * 1024)).trickling (512, 250);
    const auto steady = LocalHttpServer::Reply::data (archiveBytes (10 * 1024 * 1024)).trickling (64 * 1024, 250);

    struct Case { const char* name; LocalHttpServer::Reply reply; Outcome expected; double earliestSeconds, latestSeconds; };

    const Case cases[] =
    {
        { "silent",       silent,  Outcome::failed,    4.0,  60.0 },
        { "2 KiB/s",      trickle, Outcome::tooSlow,  12.0, 120.0 },
        { "256 KiB/s",    steady,  Outcome::complete, 35.0, 300.0 },
    };

    std::vector<std::unique_ptr<RunningDownload>> running;

    for (const auto& c : cases)
    {
        const auto name = "/case" + juce::String (running.size()) + ".zip";
        server.setReply (name, c.reply);
        running.push_back (std::make_unique<RunningDownload> (server.getBaseAddress() + name, folder.getFile().getChildFile (name.substring (1)),
                                                              DownloadFileWindow::getLimits()));
    }

    // Until each has ended or run past its latest bound.
    ASSERT_TRUE (pollUntil ([&]
    {
        for (size_t i = 0; i < running.size(); ++i)
            if (! running[i]->ended.load() && running[i]->secondsSoFar() <= cases[i].latestSeconds)
                return false;

        return true;
    }, 310 * 1000));

    for (size_t i = 0; i < running.size(); ++i)
    {
        auto& d = *running[i];
        const auto& c = cases[i];
        const auto byItself = d.ended.load();
        d.stop();

        EXPECT_TRUE (byItself) << c.name << ": still running after " << d.seconds() << " s";
        EXPECT_EQ (d.outcome, c.expected) << c.name << ": " << (int) d.outcome << " after " << d.seconds() << " s";
        EXPECT_GE (d.seconds(), c.earliestSeconds) << c.name;
        EXPECT_LE (d.seconds(), c.latestSeconds) << c.name;
    }
}

TEST_F (ArchiveDownloadTest, TheWindowsOwnFreeSpaceMarginKeepsRoomForTheUnpacking)
{
    // 64 MiB stay free beside the archive. A margin moved to a few MiB would let the archive in
    // with 32 MiB to spare; one of hundreds of MiB would refuse it with 128 MiB to spare.
    const auto bytes = archiveBytes (100000);
    server.setReply (archivePath, LocalHttpServer::Reply::data (bytes));

    struct Case { const char* name; juce::int64 spareBytes; Outcome expected; };

    const Case cases[] =
    {
        { "32 MiB to spare",  (juce::int64) 32 << 20,  Outcome::refused },
        { "128 MiB to spare", (juce::int64) 128 << 20, Outcome::complete },
    };

    for (const auto& c : cases)
    {
        FreeSpace::setForTesting ((juce::int64) bytes.getSize() + c.spareBytes);
        EXPECT_EQ (download (DownloadFileWindow::getLimits(), c.name), c.expected) << c.name;
    }
}
