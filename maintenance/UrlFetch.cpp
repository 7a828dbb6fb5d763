#include "maintenance/UrlFetch.h"

#include <chrono>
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

    if (opened && ! stream.isError())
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

        if (complete)
            result.body = body.toUTF8();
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
bool parseWebReplyJson (const juce::String& body, juce::var& result)
{
    result = juce::var();

    // Only brackets outside strings nest.
    int depth = 0;
    bool inString = false, escaped = false;

    for (auto p = body.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;

            continue;
        }

        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > WebReplyLimits::maxJsonNesting)
                return false;
        }
        else if (c == ']' || c == '}')
            --depth;
    }

    juce::var parsed;

    if (juce::JSON::parse (body, parsed).failed())
        return false;

    result = parsed;
    return true;
}
