// The factory data archive's download against a local web server on 127.0.0.1: what the
// headers must say, and how a silent, trickling or endless server ends.

#include "maintenance/ArchiveDownload.h"
#include "platform/FreeSpace.h"
#include "support/LocalHttpServer.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
    using Outcome = ArchiveDownload::Outcome;
    using Clock = std::chrono::steady_clock;

    const juce::String archivePath ("/Duskwave/AmberTrace.zip");

    /** Limits a test can wait for: a second to connect or of near silence, a second of grace
        before the average rate counts, 16 KiB a second, ten seconds in all. */
    ArchiveDownload::Limits quickLimits()
    {
        ArchiveDownload::Limits limits;
        limits.connectionTimeoutMilliseconds = 1000;
        limits.graceMilliseconds = 1000;
        limits.minimumAverageBytesPerSecond = 16 * 1024;
        limits.totalMilliseconds = 10000;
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

    struct ArchiveDownloadTest : public ::testing::Test
    {
        void TearDown() override   { FreeSpace::setForTesting (-1); }

        Outcome download (const ArchiveDownload::Limits& limits = quickLimits())
        {
            FetchCanceller canceller;
            const auto start = Clock::now();
            const auto outcome = ArchiveDownload::download (server.getBaseAddress() + archivePath, destination(), limits, canceller, {});
            seconds = std::chrono::duration<double> (Clock::now() - start).count();
            return outcome;
        }

        juce::File destination() const   { return folder.getFile().getChildFile ("AmberTrace.zip"); }

        LocalHttpServer server;
        TemporaryFolder folder;
        double seconds = 0;
    };
}

TEST_F (ArchiveDownloadTest, AWholeReplyIsWrittenAsSent)
{
    const auto bytes = archiveBytes (300000);
    server.setReply (archivePath, LocalHttpServer::Reply::data (bytes));
    destination().replaceWithText ("an older archive");

    EXPECT_EQ (download(), Outcome::complete);

    juce::MemoryBlock written;
    ASSERT_TRUE (destination().loadFileAsData (written));
    EXPECT_TRUE (written == bytes);
}

TEST_F (ArchiveDownloadTest, RepliesRefusedAtTheirHeaders)
{
    // Every case ends well within ten seconds (most at once); none leaves a file.
    const auto bytes = archiveBytes (100000);

    auto noLength = LocalHttpServer::Reply::data (bytes);
    noLength.sendContentLength = false;

    // No length, and a body that would take longer than the limits to fill the first piece
    // read: only a refusal at the headers ends it at once.
    auto noLengthSlowBody = LocalHttpServer::Reply::data (bytes).trickling (100, 400);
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
    FreeSpace::setForTesting (quickLimits().freeSpaceMargin + 2 * 1024 * 1024);

    for (const auto& c : cases)
    {
        server.setReply (archivePath, c.reply);
        destination().replaceWithText ("an older archive");

        EXPECT_EQ (download(), c.expected) << c.name;
        EXPECT_LT (seconds, 10.0) << c.name;
        EXPECT_FALSE (destination().exists()) << c.name;
    }

    EXPECT_EQ (elsewhere.getNumRequests(), 0) << "a redirect was followed";
}

TEST_F (ArchiveDownloadTest, SlowServersEndWithinTheirLimits)
{
    // A silent server: curl's low-speed rule ends it about a second after the connection.
    auto silent = LocalHttpServer::Reply::data (archiveBytes (1000));
    silent.silent = true;

    // 2 KiB a second of a 1 MiB archive: never still for long, far below the minimum rate.
    auto trickle = LocalHttpServer::Reply::data (archiveBytes (1024 * 1024));
    trickle.trickleBytes = 512;
    trickle.trickleGapMs = 250;

    // A reply that announces a length and then stops sending halfway.
    auto stalled = LocalHttpServer::Reply::data (archiveBytes (200000));
    stalled.trickleBytes = 100000;
    stalled.trickleGapMs = 60000;

    // A silent server for a download whose connection time-out is longer than its whole time:
    // the deadline ends it, though the read still waits for the headers.
    auto patient = quickLimits();
    patient.connectionTimeoutMilliseconds = 60000;
    patient.totalMilliseconds = 2000;

    // Whichever notices a stall first, curl's low-speed rule or the average rate, ends it.
    struct Case { const char* name; LocalHttpServer::Reply reply; ArchiveDownload::Limits limits; std::vector<Outcome> expected; };

    const Case cases[] =
    {
        { "silent",                 silent,  quickLimits(), { Outcome::failed } },
        { "trickle",                trickle, quickLimits(), { Outcome::tooSlow } },
        { "stalled",                stalled, quickLimits(), { Outcome::failed, Outcome::tooSlow } },
        { "silent past the whole",  silent,  patient,       { Outcome::tooSlow } },
    };

    for (const auto& c : cases)
    {
        server.setReply (archivePath, c.reply);

        const auto outcome = download (c.limits);
        EXPECT_NE (std::find (c.expected.begin(), c.expected.end(), outcome), c.expected.end()) << c.name << ": " << (int) outcome;
        EXPECT_LT (seconds, 10.0) << c.name;
        EXPECT_FALSE (destination().exists()) << c.name;
    }
}

TEST_F (ArchiveDownloadTest, ACancelEndsItAtOnce)
{
    // Between its own checks curl waits on the socket for up to a second and more; a cancel
    // must not wait for that wait to end, whether the server is silent or trickles.
    struct Case { const char* name; bool silent; };

    for (const auto& c : { Case { "waiting for the headers", true }, Case { "reading a trickle", false } })
    {
        auto reply = LocalHttpServer::Reply::data (archiveBytes (1024 * 1024));
        reply.silent = c.silent;
        reply.trickleBytes = 512;
        reply.trickleGapMs = 250;
        server.setReply (archivePath, reply);

        const auto requestsBefore = server.getNumRequests();
        FetchCanceller canceller;
        Outcome outcome = Outcome::complete;
        std::thread worker ([&] { outcome = ArchiveDownload::download (server.getBaseAddress() + archivePath, destination(),
                                                                       ArchiveDownload::Limits(), canceller, {}); });

        while (server.getNumRequests() == requestsBefore)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));

        // A pause puts the cancel inside one of curl's long waits rather than at its start;
        // however long the pause really is, the cancel must end the download at once.
        std::this_thread::sleep_for (std::chrono::milliseconds (500));

        const auto start = Clock::now();
        canceller.cancel();
        worker.join();
        const auto took = std::chrono::duration<double> (Clock::now() - start).count();

        EXPECT_EQ (outcome, Outcome::cancelled) << c.name;
        EXPECT_LT (took, 0.5) << c.name;
        EXPECT_FALSE (destination().exists()) << c.name;
    }
}
