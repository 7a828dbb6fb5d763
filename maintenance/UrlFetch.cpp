/*
 * Runs bounded HTTP GETs and checks their replies before JUCE reads them. fetchUrlText builds the
 * URL and opens a WebInputStream with no redirects and the current time limits. It keeps a
 * FetchCanceller::Watch alive across connect and read. The watch's thread sleeps on the
 * canceller's condition variable until the fetch ends, a cancel arrives or the deadline passes; it
 * then cancels the stream and keeps interrupting the reader. The canceller's one lock guards its
 * flag and the watch's ended and timedOut flags, so one wake serves all three. webReplyText and
 * parseWebReplyJson turn the body into text and JSON only when JUCE's conversion and parser can
 * take it.
 */
#include "maintenance/UrlFetch.h"

#include "platform/ThreadInterrupt.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <vector>
#include <thread>

void FetchCanceller::cancel()
{
    const std::lock_guard<std::mutex> l (lock);
    cancelled = true;
    // A cancel with no watch under way only sets the flag, which the next watch's constructor and
    // predicate then see.
    wake.notify_all();
}

bool FetchCanceller::isCancelled() const
{
    const std::lock_guard<std::mutex> l (lock);
    return cancelled;
}

//==============================================================================
FetchCanceller::Watch::Watch (FetchCanceller& c, juce::WebInputStream& s, int deadlineMilliseconds)
    : canceller (c), stream (s), reader (juce::Thread::getCurrentThreadId())
{
    // The stream is cancelled before connect, so connect fails without sending a request.
    if (canceller.isCancelled())
        stream.cancel();

    // The thread captures this, so the watch must stay where it is until the destructor joins the
    // thread.
    watcher = std::thread ([this, deadlineMilliseconds] { watch (deadlineMilliseconds); });
}

FetchCanceller::Watch::~Watch()
{
    {
        const std::lock_guard<std::mutex> l (canceller.lock);
        // ended is set under the lock, so the watcher's predicate cannot miss it between checking
        // and sleeping. The join then waits out any interruption loop, so the stream is not
        // touched after the watch is gone.
        ended = true;
        canceller.wake.notify_all();
    }

    watcher.join();
}

bool FetchCanceller::Watch::deadlinePassed() const
{
    const std::lock_guard<std::mutex> l (canceller.lock);
    return timedOut;
}

void FetchCanceller::Watch::watch (int deadlineMilliseconds)
{
    std::unique_lock<std::mutex> l (canceller.lock);
    const auto stops = [this] { return ended || canceller.cancelled; };

    // wait_for returns false only when the predicate still fails at the deadline, so timedOut is
    // set only when the fetch neither ended nor was cancelled in time.
    if (deadlineMilliseconds <= 0)
        canceller.wake.wait (l, stops);
    else if (! canceller.wake.wait_for (l, std::chrono::milliseconds (deadlineMilliseconds), stops))
        timedOut = true;

    // A fetch that ended by itself leaves the stream alone.
    if (ended)
        return;

    // The lock is released while the stream is cancelled, so the reading thread can still call
    // deadlinePassed, isCancelled or its destructor.
    l.unlock();
    stream.cancel();
    l.lock();

    // The stream is closed for good now, so an interrupted wait only ends the read. The reader
    // may not have reached its wait yet when one interruption arrives: repeat until it is done.
    while (! ended)
    {
        platform::interruptBlockingCall (reader);
        // Each 5 ms wait releases the lock, which lets the destructor set ended; the loop stops as
        // soon as it does.
        canceller.wake.wait_for (l, std::chrono::milliseconds (5), [this] { return ended; });
    }
}

//==============================================================================
namespace
{
    // Read by every fetch, on its own thread.
    std::atomic<int> connectionTimeoutInUse { WebReplyLimits::connectionTimeoutMilliseconds };
    // A fetch reads these once, when it sets up its stream and watch, so a change applies only to
    // fetches that start later.
    std::atomic<int> totalTimeInUse { WebReplyLimits::maxTotalMilliseconds };
}

void setWebRequestTimesForTesting (const WebRequestTimes& times)
{
    // The two stores are separate, so a fetch starting between them can get the new connection
    // time with the old total.
    connectionTimeoutInUse = times.connectionTimeoutMilliseconds;
    totalTimeInUse = times.totalMilliseconds;
}

//==============================================================================
bool isRedirect (int statusCode)
{
    // For example 301 and 302 count, while 200 and 404 do not.
    return statusCode >= 300 && statusCode < 400;
}

//==============================================================================
UrlFetchResult fetchUrlText (const juce::String& urlText, const juce::StringPairArray& parameters,
                             FetchCanceller* canceller)
{
    UrlFetchResult result;

    // Without a caller's canceller, a local one gives the watch its lock and condition variable;
    // nothing can cancel it, so only the deadline ends the fetch early.
    FetchCanceller localCanceller;
    auto& control = canceller != nullptr ? *canceller : localCanceller;

    juce::URL url (urlText);

    // Keys and values are paired by index and added in the array's order.
    for (int i = 0; i < parameters.size(); ++i)
        url = url.withParameter (parameters.getAllKeys()[i], parameters.getAllValues()[i]);

    juce::WebInputStream stream (url, false);
    stream.withConnectionTimeout (connectionTimeoutInUse);

    // A redirect could lead anywhere (another host, plain http): it is not followed.
    stream.withNumRedirectsToFollow (0);

    // A server that trickles its reply would keep the request alive for ever: the watch ends it
    // when the total time is up, as it does on a cancel.
    const FetchCanceller::Watch watch (control, stream, totalTimeInUse);

    // The status is kept whatever happens next, so a failed request still reports what the server
    // answered.
    const auto opened = stream.connect (nullptr);
    result.statusCode = stream.getStatusCode();
    bool complete = false;

    if (opened && ! stream.isError() && ! isRedirect (result.statusCode))
    {
        result.responseHeaders = stream.getResponseHeaders();

        juce::MemoryOutputStream body;
        bool tooLong = false;
        char buffer[8192];

        for (;;)
        {
            const auto n = stream.read (buffer, (int) sizeof (buffer));

            if (n <= 0)
                break;

            // The check comes before the write, so the body never passes maxBodyBytes. For
            // example, with 1,048,000 bytes held, a read of 8192 would make 1,056,192, which is
            // more than 1,048,576, so the read stops and the request fails.
            if (body.getDataSize() + (size_t) n > WebReplyLimits::maxBodyBytes)
            {
                tooLong = true;
                break;
            }

            body.write (buffer, (size_t) n);
        }

        const auto announced = stream.getTotalLength();
        // A length of -1 means the server announced none, so any size counts as whole. For
        // example, an announced 500 bytes cut off after 300 is not whole, and the body ends up
        // empty.
        const auto whole = announced < 0 || (juce::int64) body.getDataSize() == announced;
        complete = ! tooLong && whole && ! stream.isError();

        if (complete && ! webReplyText (body.getData(), body.getDataSize(), result.body))
            complete = false;
    }

    // A cancel or deadline can cut a read so that it looks like a normal end (n <= 0 with no
    // announced length), so these flags decide the result, not the data.
    if (! complete || watch.deadlinePassed() || control.isCancelled())
        result.body.clear();

    return result;
}

//==============================================================================
bool webReplyText (const void* data, size_t size, juce::String& text)
{
    // The text is cleared first, so every false return leaves it empty.
    text.clear();

    // JUCE's text ends at a zero byte: so does the reply's.
    if (auto* zero = std::memchr (data, 0, size))
        size = (size_t) (static_cast<const char*> (zero) - static_cast<const char*> (data));

    // An empty reply, or one that starts with a zero byte, gives empty text and succeeds.
    if (size == 0)
        return true;

    if (! juce::CharPointer_UTF8::isValidString (static_cast<const char*> (data), (int) size))
        return false;

    text = juce::String::fromUTF8 (static_cast<const char*> (data), (int) size);
    return true;
}

bool parseWebReplyJson (const juce::String& body, juce::var& result)
{
    // The result is made void first, so every false return leaves it void.
    result = juce::var();

    // What JUCE's parser cannot take safely is refused before it starts: nesting (it recurses),
    // integers too long for 64 bits and exponents too long for an int (it overflows), a '-'
    // without a digit, an empty key and a NUL in a string (which empties a key); the last three
    // break its assertions.
    std::vector<char> open;
    // digits counts the current run of digits outside strings. previous and beforePrevious are the
    // last two characters scanned, and lastSignificant is the last one that is not whitespace.
    int digits = 0;
    bool inString = false, escaped = false, isKey = false, keyIsEmpty = false, inExponent = false;
    juce::juce_wchar previous = 0, beforePrevious = 0, lastSignificant = 0;

    for (auto p = body.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (inString)
        {
            if (escaped && c == 'u')
            {
                auto q = p + 1;
                int zeros = 0;

                while (zeros < 4 && *q == '0')
                {
                    ++zeros;
                    ++q;
                }

                if (zeros == 4)
                    return false;
            }

            // A backslash escapes exactly the next character, so an escaped quote does not end the
            // string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
            {
                // A key that closes with nothing inside it, "", is refused. Any character inside,
                // even a backslash, clears keyIsEmpty.
                if (isKey && keyIsEmpty)
                    return false;

                inString = false;
                beforePrevious = previous;
                lastSignificant = previous = c;
                continue;
            }

            keyIsEmpty = false;
            beforePrevious = previous;
            previous = c;
            continue;
        }

        // A '-' must be followed at once by a digit, so "-x" and "- 1" are refused.
        if (previous == '-' && ! juce::CharacterFunctions::isDigit (c))
            return false;

        digits = juce::CharacterFunctions::isDigit (c) ? digits + 1 : 0;

        // At the first digit of a run, the run is an exponent when it follows 'e', 'e+' or 'e-'.
        // In "3e-1234567890" the run has 10 digits, more than 9, so it is refused. Any run of 19
        // digits is refused anywhere outside strings.
        if (digits == 1)
        {
            const auto isE = [] (juce::juce_wchar x) { return x == 'e' || x == 'E'; };
            inExponent = isE (previous) || ((previous == '+' || previous == '-') && isE (beforePrevious));
        }

        if (digits > 18 || (inExponent && digits > 9))
            return false;

        if (c == '"')
        {
            inString = true;
            // A string is a key when it opens right after '{' or ',' inside an object. In
            // {"a":"b"} the "a" is a key; the "b" follows ':' and is not.
            isKey = ! open.empty() && open.back() == '{' && (lastSignificant == '{' || lastSignificant == ',');
            keyIsEmpty = true;
        }
        else if (c == '[' || c == '{')
        {
            // With a limit of 64, the 65th bracket still open is refused.
            if ((int) open.size() >= WebReplyLimits::maxJsonNesting)
                return false;

            open.push_back ((char) c);
        }
        else if ((c == ']' || c == '}') && ! open.empty())
        {
            // A closer with nothing open is not tracked here; JUCE's parser deals with it.
            open.pop_back();
        }

        if (! juce::CharacterFunctions::isWhitespace (c))
            lastSignificant = c;

        beforePrevious = previous;
        previous = c;
    }

    // A '-' that ends the body has nothing after it for the loop to check.
    if (previous == '-')
        return false;

    juce::var parsed;

    // The body is parsed into a local, so result stays void when parsing fails.
    if (juce::JSON::parse (body, parsed).failed())
        return false;

    result = parsed;
    return true;
}
