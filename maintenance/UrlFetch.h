#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <mutex>
#include <thread>

/** What one GET returned. */
struct UrlFetchResult
{
    int statusCode = 0;                      ///< 0 when the request produced none
    juce::StringPairArray responseHeaders;
    juce::String body;                       ///< empty when the request failed
};

//==============================================================================
/**
    Lets another thread end a fetch that is under way (or one that has not started yet: it
    then fails at once). Thread-safe; one object serves one fetch at a time.
*/
class FetchCanceller
{
public:
    FetchCanceller() = default;

    /** Ends the fetch as a failed one, within milliseconds. */
    void cancel();

    bool isCancelled() const;

    //==============================================================================
    /**
        Watches one stream while the thread that made it connects and reads it. When the
        canceller is cancelled, or the deadline passes, the watch cancels the stream and keeps
        interrupting the reading thread's wait on its socket until the watch goes: the stream's
        own cancel leaves that wait to run until curl's next timer, a second or more away.

        Make it and destroy it in the reading thread, while the stream exists; one watch per
        canceller at a time. A canceller cancelled before the watch is made cancels the stream
        at once, so its connect fails without a request.
    */
    class Watch
    {
    public:
        /** deadlineMilliseconds counts from now; 0 or less means none. */
        Watch (FetchCanceller& canceller, juce::WebInputStream& stream, int deadlineMilliseconds);
        ~Watch();

        /** True once the deadline has cancelled the stream. */
        bool deadlinePassed() const;

    private:
        void watch (int deadlineMilliseconds);

        FetchCanceller& canceller;
        juce::WebInputStream& stream;
        const juce::Thread::ThreadID reader;
        bool ended = false;         // guarded by the canceller's lock
        bool timedOut = false;      // guarded by the canceller's lock
        std::thread watcher;

        JUCE_DECLARE_NON_COPYABLE (Watch)
    };

private:
    mutable std::mutex lock;
    std::condition_variable wake;
    bool cancelled = false;

    JUCE_DECLARE_NON_COPYABLE (FetchCanceller)
};

//==============================================================================
/** Limits on a web reply, which is outside input. */
namespace WebReplyLimits
{
    /** A longer body fails the request. */
    constexpr size_t maxBodyBytes = 1 << 20;

    /** Connecting; also any stretch this long below 100 bytes a second (curl's low-speed rule,
        as JUCE sets it with the connection time-out) fails the request. */
    constexpr int connectionTimeoutMilliseconds = 1000;

    /** The whole request, connection included, ends after this long. */
    constexpr int maxTotalMilliseconds = 10000;

    /** A JSON body nested deeper is refused unparsed (JUCE's parser recurses without limit). */
    constexpr int maxJsonNesting = 64;
}

/** The time limits of a request; the program's own are those of WebReplyLimits. */
struct WebRequestTimes
{
    int connectionTimeoutMilliseconds = WebReplyLimits::connectionTimeoutMilliseconds;
    int totalMilliseconds = WebReplyLimits::maxTotalMilliseconds;
};

/** Every request started from now on keeps these times; WebRequestTimes{} brings back the
    program's own. For tests, whose requests must last until the test ends them, however
    loaded the machine. */
void setWebRequestTimesForTesting (const WebRequestTimes& times);

/** A 3xx status: the reply points elsewhere. The program follows no redirect, so such a reply
    is a failed request. */
bool isRedirect (int statusCode);

/** An HTTP GET of url with the parameters added in order (JUCE separates any query already in
    url), the time limits above, no extra headers, no redirect followed (a redirect fails the
    request). Blocks the calling thread until the
    reply has been read, the limits above end it or canceller cancels it.

    A failed request (no connection, a cut or over-long body, the time limit, a cancel) has an
    empty body; statusCode is the status the server gave, when it gave one. */
UrlFetchResult fetchUrlText (const juce::String& url, const juce::StringPairArray& parameters,
                             FetchCanceller* canceller = nullptr);

/** A web reply's bytes as text; false (and empty text) when they are not valid UTF-8, which
    JUCE's conversion would read past. */
bool webReplyText (const void* data, size_t size, juce::String& text);

/** Parses a web reply's JSON; false (and a void result) when it does not parse or nests deeper
    than WebReplyLimits::maxJsonNesting. */
bool parseWebReplyJson (const juce::String& body, juce::var& result);
