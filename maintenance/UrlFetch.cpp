#include "maintenance/UrlFetch.h"

#include <chrono>
#include <cstring>
#include <vector>
#include <thread>

void FetchCanceller::cancel()
{
    const std::lock_guard<std::mutex> l (lock);
    cancelled = true;

    if (stream != nullptr)
        stream->cancel();

    wake.notify_all();
}

bool FetchCanceller::isCancelled() const
{
    const std::lock_guard<std::mutex> l (lock);
    return cancelled;
}

bool FetchCanceller::attach (juce::WebInputStream& s)
{
    const std::lock_guard<std::mutex> l (lock);

    if (cancelled)
        return false;

    stream = &s;
    return true;
}

void FetchCanceller::detach()
{
    const std::lock_guard<std::mutex> l (lock);
    stream = nullptr;
}

bool isRedirect (int statusCode)
{
    return statusCode >= 300 && statusCode < 400;
}

//==============================================================================
UrlFetchResult fetchUrlText (const juce::String& urlText, const juce::StringPairArray& parameters,
                             FetchCanceller* canceller)
{
    UrlFetchResult result;

    FetchCanceller localCanceller;
    auto& control = canceller != nullptr ? *canceller : localCanceller;

    juce::URL url (urlText);

    for (int i = 0; i < parameters.size(); ++i)
        url = url.withParameter (parameters.getAllKeys()[i], parameters.getAllValues()[i]);

    juce::WebInputStream stream (url, false);
    stream.withConnectionTimeout (1000);

    // A redirect could lead anywhere (another host, plain http): it is not followed.
    stream.withNumRedirectsToFollow (0);

    bool finished = false;
    bool timedOut = false;

    {
        const std::lock_guard<std::mutex> l (control.lock);

        if (control.cancelled)
            return result;

        control.stream = &stream;
    }

    // A server that trickles its reply would keep the request alive for ever: a watchdog ends
    // it when the total time is up.
    std::thread watchdog ([&]
    {
        std::unique_lock<std::mutex> l (control.lock);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (WebReplyLimits::maxTotalMilliseconds);

        if (! control.wake.wait_until (l, deadline, [&] { return finished || control.cancelled; }))
        {
            timedOut = true;
            stream.cancel();
        }
    });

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

            if (body.getDataSize() + (size_t) n > WebReplyLimits::maxBodyBytes)
            {
                tooLong = true;
                break;
            }

            body.write (buffer, (size_t) n);
        }

        const auto announced = stream.getTotalLength();
        const auto whole = announced < 0 || (juce::int64) body.getDataSize() == announced;
        complete = ! tooLong && whole && ! stream.isError();

        if (complete && ! webReplyText (body.getData(), body.getDataSize(), result.body))
            complete = false;
    }

    {
        const std::lock_guard<std::mutex> l (control.lock);
        finished = true;
        control.stream = nullptr;
        control.wake.notify_all();
    }

    watchdog.join();

    if (timedOut || control.isCancelled())
        result.body.clear();

    return result;
}

//==============================================================================
bool webReplyText (const void* data, size_t size, juce::String& text)
{
    text.clear();

    // JUCE's text ends at a zero byte: so does the reply's.
    if (auto* zero = std::memchr (data, 0, size))
        size = (size_t) (static_cast<const char*> (zero) - static_cast<const char*> (data));

    if (size == 0)
        return true;

    if (! juce::CharPointer_UTF8::isValidString (static_cast<const char*> (data), (int) size))
        return false;

    text = juce::String::fromUTF8 (static_cast<const char*> (data), (int) size);
    return true;
}

bool parseWebReplyJson (const juce::String& body, juce::var& result)
{
    result = juce::var();

    // What JUCE's parser cannot take safely is refused before it starts: nesting (it recurses),
    // integers too long for 64 bits and exponents too long for an int (it overflows), a '-'
    // without a digit, an empty key and a NUL in a string (which empties a key); the last three
    // break its assertions.
    std::vector<char> open;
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

            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
            {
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

        if (previous == '-' && ! juce::CharacterFunctions::isDigit (c))
            return false;

        digits = juce::CharacterFunctions::isDigit (c) ? digits + 1 : 0;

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
            isKey = ! open.empty() && open.back() == '{' && (lastSignificant == '{' || lastSignificant == ',');
            keyIsEmpty = true;
        }
        else if (c == '[' || c == '{')
        {
            if ((int) open.size() >= WebReplyLimits::maxJsonNesting)
                return false;

            open.push_back ((char) c);
        }
        else if ((c == ']' || c == '}') && ! open.empty())
        {
            open.pop_back();
        }

        if (! juce::CharacterFunctions::isWhitespace (c))
            lastSignificant = c;

        beforePrevious = previous;
        previous = c;
    }

    if (previous == '-')
        return false;

    juce::var parsed;

    if (juce::JSON::parse (body, parsed).failed())
        return false;

    result = parsed;
    return true;
}
