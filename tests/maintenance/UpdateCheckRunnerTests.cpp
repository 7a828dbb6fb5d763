// The update check against a local web server on 127.0.0.1.

#include "core/AppConstants.h"
#include "core/AppProperties.h"
#include "maintenance/UpdateCheckRunner.h"
#include "maintenance/VersionReply.h"
#include "maintenance/VersionsManager.h"
#include "support/LocalHttpServer.h"
#include "support/LongWebRequests.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <chrono>
#include <thread>

namespace
{
    const juce::String apiPath ("/software_info/tp5/public/index.php");

    struct RecordingCheckListener : public CheckUpdateThread::Listener
    {
        void checkUpdateFinishedWithResult (int code, juce::var result) override
        {
            lastCode = code;
            resultWasVoid = result.isVoid();
            ++calls;
        }

        std::atomic<int> calls { 0 };
        std::atomic<int> lastCode { 0 };
        std::atomic<bool> resultWasVoid { false };
    };

    struct UpdateCheckRunnerTest : public ::testing::Test
    {
        void SetUp() override      { VersionsManager::getInstance()->clear(); }
        void TearDown() override   { VersionsManager::getInstance()->clear(); }

        juce::String address() const   { return server.getBaseAddress() + VersionReply::requestPath; }

        // What a check makes of a reply, not how fast the reply comes, is what these tests are
        // about: a request ends by its reply or a cancel, never by a time limit that a loaded
        // machine outlasts (a megabyte read in the sanitizer tree takes half a second on an idle
        // machine, up to twelve at six test processes per core). The limits themselves are
        // tested as the program has them.
        const LongWebRequests longRequests;

        // Runs one check to its end on its own thread.
        void runCheck (RecordingCheckListener& listener, int code = CheckUpdateThread::buttonCheck)
        {
            CheckUpdateThread check (&listener, code, address());
            check.startThread();

            ASSERT_TRUE (pollUntil ([&] { return ! check.isThreadRunning(); }));
        }

        LocalHttpServer server;
    };

    juce::int64 millisecondsSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start).count();
    }

    juce::String bigReply (size_t bytes)
    {
        // A valid reply padded with white space to the given length.
        juce::String head (R"({"code":200,"data":[{"version":"9.9.9"}]})");
        return head + juce::String::repeatedString (" ", (int) (bytes - (size_t) head.length()));
    }
}

TEST_F (UpdateCheckRunnerTest, TheRequestCarriesThePathAndTheDecodedQuery)
{
    server.setReply (apiPath, LocalHttpServer::Reply::text (R"({"code":200,"data":[]})"));
    RecordingCheckListener listener;
    runCheck (listener);

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].method, "GET");
    EXPECT_EQ (requests[0].path, apiPath);
    EXPECT_EQ (requests[0].query.size(), 1);
    EXPECT_EQ (requests[0].query["s"], "/getAppInfo/19/1.0.0");
}

TEST_F (UpdateCheckRunnerTest, RepliesTable)
{
    const auto deep = "{\"code\":200,\"data\":[" + juce::String::repeatedString ("[", 70) + juce::String::repeatedString ("]", 70) + "]}";

    struct Case
    {
        const char* name;
        LocalHttpServer::Reply reply;
        int expectedRecords;
        bool listenerCalled;
    };

    // A lone lead byte of a three-byte sequence inside a string.
    const char* notUtf8 = "{\"code\":200,\"data\":[{\"version\":\"1.0.3\xe2\"}]}";

    auto withoutLength = LocalHttpServer::Reply::text (R"({"code":200,"data":[{"version":"1.0.3"}]})");
    withoutLength.sendContentLength = false;

    auto cut = LocalHttpServer::Reply::text (R"({"code":200,"data":[{"version":"1.0.3"}]})");
    cut.cutAfterBytes = 20;

    auto trickled = LocalHttpServer::Reply::text (R"({"code":200,"data":[{"version":"1.0.3"}]})");
    trickled.trickleBytes = 7;
    trickled.trickleGapMs = 20;

    const Case cases[] =
    {
        { "code 200",          LocalHttpServer::Reply::text (R"({"code":200,"data":[{"version":"1.0.3"},{"version":"1.1"}]})"), 2, true },
        { "code as text",      LocalHttpServer::Reply::text (R"({"code":"200","data":[{"version":"1.0.3"}]})"), 1, true },
        { "other code",        LocalHttpServer::Reply::text (R"({"code":201,"data":[{"version":"1.0.3"}]})"), 0, false },
        { "code missing",      LocalHttpServer::Reply::text (R"({"data":[{"version":"1.0.3"}]})"), 0, false },
        { "not JSON",          LocalHttpServer::Reply::text ("<html>busy</html>"), 0, false },
        { "data not an array", LocalHttpServer::Reply::text (R"({"code":200,"data":"1.0.3"})"), 0, true },
        { "missing keys",      LocalHttpServer::Reply::text (R"({"code":200,"data":[{}]})"), 1, true },
        { "empty body",        LocalHttpServer::Reply::text (""), 0, false },
        { "server error",      LocalHttpServer::Reply::text (R"({"code":200,"data":[{"version":"1.0.3"}]})", 500), 1, true },
        { "no length",         withoutLength, 1, true },
        { "trickled",          trickled, 1, true },
        { "cut short",         cut, 0, false },
        { "1 MiB",             LocalHttpServer::Reply::text (bigReply (WebReplyLimits::maxBodyBytes)), 1, true },
        { "1 MiB + 1",         LocalHttpServer::Reply::text (bigReply (WebReplyLimits::maxBodyBytes + 1)), 0, false },
        { "deep nesting",      LocalHttpServer::Reply::text (deep), 0, false },
        { "not UTF-8",         LocalHttpServer::Reply::data (juce::MemoryBlock (notUtf8, std::strlen (notUtf8))), 0, false },
    };

    for (const auto& c : cases)
    {
        VersionsManager::getInstance()->clear();
        server.setReply (apiPath, c.reply);

        RecordingCheckListener listener;
        runCheck (listener);

        EXPECT_EQ (VersionsManager::getInstance()->getRecords().size(), c.expectedRecords) << c.name;
        EXPECT_EQ (listener.calls.load(), c.listenerCalled ? 1 : 0) << c.name;

        if (c.listenerCalled)
        {
            EXPECT_EQ (listener.lastCode.load(), CheckUpdateThread::buttonCheck) << c.name;
            EXPECT_TRUE (listener.resultWasVoid.load()) << c.name;
        }
    }
}

TEST_F (UpdateCheckRunnerTest, AReplyTwiceKeepsOneRecordPerVersion)
{
    server.setReply (apiPath, LocalHttpServer::Reply::text (R"({"code":200,"data":[{"version":"1.0.3","md5":"a"},{"version":"1.0.4"}]})"));
    RecordingCheckListener listener;
    runCheck (listener, CheckUpdateThread::automaticCheck);

    server.setReply (apiPath, LocalHttpServer::Reply::text (R"({"code":200,"data":[{"version":"1.0.3","md5":"b"}]})"));
    runCheck (listener, CheckUpdateThread::automaticCheck);

    const auto records = VersionsManager::getInstance()->getRecords();
    ASSERT_EQ (records.size(), 2);
    EXPECT_EQ (records[0].version, "1.0.4");
    EXPECT_EQ (records[1].md5, "b");
    EXPECT_EQ (listener.calls.load(), 2);
    EXPECT_EQ (listener.lastCode.load(), CheckUpdateThread::automaticCheck);
    EXPECT_TRUE (VersionsManager::getInstance()->isNewSoftware());
}

TEST_F (UpdateCheckRunnerTest, ConnectionRefusedFailsQuietly)
{
    const auto closedAddress = server.getBaseAddress() + VersionReply::requestPath;
    server.stop();

    RecordingCheckListener listener;
    CheckUpdateThread check (&listener, CheckUpdateThread::buttonCheck, closedAddress);
    check.startThread();

    ASSERT_TRUE (pollUntil ([&] { return ! check.isThreadRunning(); }));

    EXPECT_EQ (listener.calls.load(), 0);
    EXPECT_TRUE (VersionsManager::getInstance()->getRecords().isEmpty());
}

TEST_F (UpdateCheckRunnerTest, ASilentServiceEndsTheCheckQuietlyWithinSeconds)
{
    // The service takes the connection and never says a word. The program's own connection
    // time-out ends that (curl gives up after that long without a byte): a second or two, a few
    // more on a loaded machine. The request is given minutes in all, so that a time-out of a
    // minute would cost its minute here instead of the whole-request limit's ten seconds.
    setWebRequestTimesForTesting (LongWebRequests::onlyTheConnectionTimeOut());
    auto silent = LocalHttpServer::Reply::text ("");
    silent.silent = true;
    server.setReply (apiPath, silent);

    RecordingCheckListener listener;
    CheckUpdateThread check (&listener, CheckUpdateThread::buttonCheck, address());
    const auto started = std::chrono::steady_clock::now();
    check.startThread();

    ASSERT_TRUE (pollUntil ([&] { return ! check.isThreadRunning(); }, LongWebRequests::milliseconds));
    const auto took = millisecondsSince (started);

    EXPECT_LT (took, 20000) << "the silent service held the check for " << took << " ms";
    EXPECT_EQ (listener.calls.load(), 0);
    EXPECT_TRUE (VersionsManager::getInstance()->getRecords().isEmpty());
}

TEST_F (UpdateCheckRunnerTest, AReplyThatTricklesPastTheTimeLimitFails)
{
    // 640 bytes a second, for ever: far too slow to reach 1 MiB, so only the program's own limit
    // on the whole request ends it, at ten seconds, never sooner. It may connect and go below
    // curl's low-speed rate for minutes: on a loaded machine a pause of the server's thread
    // could otherwise end it early. A limit of a second or of two minutes falls outside the
    // bounds.
    setWebRequestTimesForTesting (LongWebRequests::onlyTheTotalTime());
    server.setReply (apiPath, LocalHttpServer::Reply::text (R"({"code":200,"data":[{"version":"1.0.3"}]}    )")
                                  .trickling (64, 100, true));

    const auto started = std::chrono::steady_clock::now();
    const auto result = fetchUrlText (address(), {});
    const auto took = millisecondsSince (started);

    EXPECT_TRUE (result.body.isEmpty());
    EXPECT_EQ (result.statusCode, 200);
    EXPECT_GE (took, 5000) << "the trickling reply ended after " << took << " ms";
    EXPECT_LT (took, 60000) << "the trickling reply ended after " << took << " ms";
}

TEST_F (UpdateCheckRunnerTest, ParametersAreAddedInOrderAndEscaped)
{
    server.setReply ("/echo", LocalHttpServer::Reply::text ("ok"));

    juce::StringPairArray parameters;
    parameters.set ("a", "1 2");
    parameters.set ("b", "&/?");
    const auto result = fetchUrlText (server.getBaseAddress() + "/echo?s=/x/y", parameters);

    EXPECT_EQ (result.statusCode, 200);
    EXPECT_EQ (result.body, "ok");
    EXPECT_EQ (result.responseHeaders["Content-Length"], "2") << result.responseHeaders.getDescription();

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].query["s"], "/x/y");
    EXPECT_EQ (requests[0].query["a"], "1 2");
    EXPECT_EQ (requests[0].query["b"], "&/?");
}

TEST_F (UpdateCheckRunnerTest, ARunnerDestroyedWhileItsCheckWaitsReturnsAtOnceWithoutCallingTheListener)
{
    auto stalled = LocalHttpServer::Reply::text ("");
    stalled.stalls = true;
    server.setReply (apiPath, stalled);

    RecordingCheckListener listener;
    {
        UpdateCheckRunner runner;
        runner.startCheck (&listener, CheckUpdateThread::automaticCheck, address());
        runner.startCheck (&listener, CheckUpdateThread::buttonCheck, address());

        // Both requests have reached the server and wait for a reply that never comes.
        ASSERT_TRUE (pollUntil ([&] { return server.getNumRequests() >= 2; }));

        EXPECT_TRUE (runner.isChecking());
    }

    EXPECT_EQ (listener.calls.load(), 0);
    EXPECT_TRUE (VersionsManager::getInstance()->getRecords().isEmpty());
}

TEST_F (UpdateCheckRunnerTest, TheRunnerDeletesFinishedChecks)
{
    server.setReply (apiPath, LocalHttpServer::Reply::text (R"({"code":200,"data":[{"version":"1.0.3"}]})"));
    RecordingCheckListener listener;
    UpdateCheckRunner runner;

    runner.startCheck (&listener, CheckUpdateThread::automaticCheck, address());

    ASSERT_TRUE (pollUntil ([&] { return ! runner.isChecking(); }));

    EXPECT_EQ (listener.calls.load(), 1);

    runner.startCheck (&listener, CheckUpdateThread::automaticCheck, address());

    ASSERT_TRUE (pollUntil ([&] { return ! runner.isChecking(); }));

    EXPECT_EQ (listener.calls.load(), 2);
    EXPECT_EQ (VersionsManager::getInstance()->getRecords().size(), 1);
}

TEST_F (UpdateCheckRunnerTest, ACancelledFetchEndsAtOnce)
{
    auto stalled = LocalHttpServer::Reply::text ("");
    stalled.stalls = true;
    server.setReply (apiPath, stalled);

    FetchCanceller canceller;
    std::atomic<bool> done { false };
    UrlFetchResult result;

    std::thread fetch ([&] { result = fetchUrlText (address(), {}, &canceller); done = true; });

    // The thread is joined whatever the wait saw: a test that ends with it still running
    // would end the whole test program.
    const auto requested = pollUntil ([&] { return server.getNumRequests() >= 1; });

    canceller.cancel();
    fetch.join();

    ASSERT_TRUE (requested) << "the request never reached the server";
    EXPECT_TRUE (done.load());
    EXPECT_TRUE (result.body.isEmpty());

    // A cancelled canceller fails the next fetch at once, without a request.
    EXPECT_TRUE (fetchUrlText (address(), {}, &canceller).body.isEmpty());
    EXPECT_EQ (server.getNumRequests(), 1);
}

TEST_F (UpdateCheckRunnerTest, TheRunnerAsksTheVersionServiceOfTheSettings)
{
    server.setReply (apiPath, LocalHttpServer::Reply::text (R"({"code":200,"data":[{"version":"1.0.3"}]})"));

    auto settings = createAppProperties();
    settings->getUserSettings()->setValue (SETTINGS_KEY_VERSION_API_ADDRESS, server.getBaseAddress());

    RecordingCheckListener listener;
    {
        UpdateCheckRunner runner;
        runner.startCheck (&listener, CheckUpdateThread::automaticCheck);

        ASSERT_TRUE (pollUntil ([&] { return ! runner.isChecking(); }));
    }

    settings->getUserSettings()->removeValue (SETTINGS_KEY_VERSION_API_ADDRESS);

    ASSERT_EQ (server.getNumRequests(), 1);
    EXPECT_EQ (server.getRequests()[0].query["s"], "/getAppInfo/19/1.0.0");
    EXPECT_EQ (listener.calls.load(), 1);
}

TEST_F (UpdateCheckRunnerTest, AReplyOfThousandsOfVersionsIsReadAsFarAsTheCap)
{
    // 20,000 distinct versions in about 440 KB: each one used to be compared with every
    // record before it.
    juce::MemoryOutputStream body;
    body << "{\"code\":200,\"data\":[";

    for (int i = 0; i < 20000; ++i)
        body << (i > 0 ? "," : "") << "{\"version\":\"1.0." << (i + 3) << "\"}";

    body << "]}";
    server.setReply (apiPath, LocalHttpServer::Reply::data (body.getMemoryBlock()));

    RecordingCheckListener listener;
    runCheck (listener);

    const auto records = VersionsManager::getInstance()->getRecords();
    ASSERT_EQ (records.size(), VersionReply::maxRecordsPerReply);
    EXPECT_EQ (records.getFirst().version, "1.0.3");
    EXPECT_EQ (records.getLast().version, "1.0." + juce::String (VersionReply::maxRecordsPerReply + 2));
    EXPECT_EQ (listener.calls.load(), 1);
    EXPECT_TRUE (VersionsManager::getInstance()->isNewSoftware());
}

TEST_F (UpdateCheckRunnerTest, ARunnerDestroyedDuringAnEndlessReplyDoesNotWaitForItsTimeLimit)
{
    // 200 bytes a second, for ever: the request is busy reading, not waiting to connect, and
    // only its time limit would end it, minutes after it began. A runner that let it run would
    // wait that long; one that cancels it takes milliseconds, a few seconds on a loaded machine.
    server.setReply (apiPath, LocalHttpServer::Reply::text (R"({"code":200,"data":[{"version":"1.0.3"}]}  )")
                                  .trickling (20, 100, true));

    RecordingCheckListener listener;
    auto runner = std::make_unique<UpdateCheckRunner>();
    runner->startCheck (&listener, CheckUpdateThread::automaticCheck, address());

    // The reply has started to flow.
    ASSERT_TRUE (pollUntil ([&] { return server.getNumRequests() >= 1 && server.getNumOpenConnections() >= 1; }));

    std::this_thread::sleep_for (std::chrono::milliseconds (300));

    const auto start = std::chrono::steady_clock::now();
    runner.reset();

    EXPECT_LT (millisecondsSince (start), LongWebRequests::cancelBoundMilliseconds)
        << "the runner waited for the request to end by itself";
    EXPECT_EQ (listener.calls.load(), 0);
    EXPECT_TRUE (VersionsManager::getInstance()->getRecords().isEmpty());
}

TEST_F (UpdateCheckRunnerTest, RedirectsAreNotFollowed)
{
    // Another server on this machine stands for the place the redirect points to.
    LocalHttpServer elsewhere;
    elsewhere.setReply (apiPath, LocalHttpServer::Reply::text (R"({"code":200,"data":[{"version":"1.0.3"}]})"));

    for (const int status : { 301, 302, 307 })
    {
        server.setReply (apiPath, LocalHttpServer::Reply::redirect (elsewhere.getBaseAddress() + VersionReply::requestPath, status));

        RecordingCheckListener listener;
        runCheck (listener);

        EXPECT_EQ (elsewhere.getNumRequests(), 0) << status;
        EXPECT_EQ (listener.calls.load(), 0) << status;

        const auto fetched = fetchUrlText (address(), {});
        EXPECT_EQ (fetched.statusCode, status);
        EXPECT_TRUE (fetched.body.isEmpty()) << status;
    }
}
