/*
 * Serves canned HTTP replies over loopback. An accept thread hands each connection to a worker
 * thread of its own, which reads and records the request and then writes the reply for its path in
 * the shape that reply asks for. The reply table, default reply, request list and worker list
 * share one mutex. The stopping and holding flags are atomics that the wait loops check in short
 * slices, so stop can end every thread and join them.
 */
#include "support/LocalHttpServer.h"

#include <chrono>
#include <cstdlib>

namespace
{
    const char* reasonFor (int status)
    {
        switch (status)
        {
            case 200: return "OK";
            case 301: return "Moved Permanently";
            case 302: return "Found";
            case 307: return "Temporary Redirect";
            case 404: return "Not Found";
            case 500: return "Internal Server Error";
            // Any other code still gets a reason phrase, the word Status.
            default:  return "Status";
        }
    }

    void keepProxiesAwayFromLoopback()
    {
        // curl honours the proxy variables of the environment; a test must never leave the machine.
        for (auto* name : { "no_proxy", "NO_PROXY" })
            ::setenv (name, "127.0.0.1,localhost", 1);
    }
}

LocalHttpServer::Reply LocalHttpServer::Reply::text (const juce::String& body, int status)
{
    Reply r;
    r.status = status;
    // The body is the string's UTF-8 bytes with no terminator; the content type stays the default
    // JSON.
    r.body.append (body.toRawUTF8(), body.getNumBytesAsUTF8());
    return r;
}

LocalHttpServer::Reply LocalHttpServer::Reply::data (const juce::MemoryBlock& body, int status)
{
    Reply r;
    r.status = status;
    r.contentType = "application/octet-stream";
    r.body = body;
    return r;
}

LocalHttpServer::Reply LocalHttpServer::Reply::redirect (const juce::String& location, int status)
{
    // The body is the word "moved"; headerOf puts the Location line right after Content-Type.
    auto r = text ("moved", status);
    r.contentType = "text/plain";
    r.extraHeaders = "Location: " + location + "\r\n";
    return r;
}

LocalHttpServer::Reply LocalHttpServer::Reply::trickling (int bytesPerPiece, int gapMs, bool forEver) const
{
    // Returns a changed copy; the reply it is called on stays as it was.
    auto r = *this;
    r.trickleBytes = bytesPerPiece;
    r.trickleGapMs = gapMs;
    r.endless = forEver;
    return r;
}

//==============================================================================
LocalHttpServer::LocalHttpServer()
{
    keepProxiesAwayFromLoopback();
    defaultReply.status = 404;

    // Port 0 lets the system choose a free port, which is read back once bound; if binding fails,
    // port stays 0.
    if (listener.createListener (0, "127.0.0.1"))
        port = listener.getBoundPort();

    jassert (port > 0);
    acceptor = std::thread ([this] { acceptLoop(); });
}

LocalHttpServer::~LocalHttpServer()
{
    stop();
}

juce::String LocalHttpServer::getBaseAddress() const
{
    return "http://127.0.0.1:" + juce::String (port);
}

void LocalHttpServer::setReply (const juce::String& path, const Reply& reply)
{
    const std::lock_guard<std::mutex> l (lock);
    replies[path] = reply;
}

void LocalHttpServer::setDefaultReply (const Reply& reply)
{
    const std::lock_guard<std::mutex> l (lock);
    defaultReply = reply;
}

std::vector<LocalHttpServer::Request> LocalHttpServer::getRequests() const
{
    const std::lock_guard<std::mutex> l (lock);
    return requests;
}

int LocalHttpServer::getNumRequests() const
{
    const std::lock_guard<std::mutex> l (lock);
    return (int) requests.size();
}

LocalHttpServer::Reply LocalHttpServer::findReply (const juce::String& path) const
{
    const std::lock_guard<std::mutex> l (lock);
    const auto found = replies.find (path);
    // Returns a copy, so the worker uses it without the lock while a test may replace the entry.
    return found != replies.end() ? found->second : defaultReply;
}

void LocalHttpServer::stop()
{
    // The exchange makes every call after the first return at once, such as the destructor's call
    // after an explicit stop.
    if (stopping.exchange (true))
        return;

    // The acceptor is joined first, so no worker can be added after the list is taken below.
    if (acceptor.joinable())
        acceptor.join();

    listener.close();

    std::vector<std::thread> toJoin;
    {
        const std::lock_guard<std::mutex> l (lock);
        toJoin.swap (workers);
    }

    // Workers are joined outside the lock, because each worker's OpenTime takes that lock as it
    // ends.
    for (auto& t : toJoin)
        if (t.joinable())
            t.join();
}

//==============================================================================
void LocalHttpServer::acceptLoop()
{
    while (! stopping)
    {
        // The 50 ms wait lets the loop notice stopping; anything but 1 (a timeout or an error)
        // loops again.
        if (listener.waitUntilReady (true, 50) != 1)
            continue;

        std::unique_ptr<juce::StreamingSocket> socket (listener.waitForNextConnection());

        if (socket == nullptr)
            continue;

        // Counted before the worker starts and taken back when serve returns, so a just-accepted
        // connection already counts as open.
        ++openConnections;
        const std::lock_guard<std::mutex> l (lock);
        // The socket passes to the worker as a raw pointer, which serve wraps again.
        workers.emplace_back ([this, s = socket.release()]
        {
            serve (std::unique_ptr<juce::StreamingSocket> (s));
            --openConnections;
        });
    }
}

bool LocalHttpServer::sendAll (juce::StreamingSocket& socket, const void* data, size_t size)
{
    auto* bytes = static_cast<const char*> (data);

    while (size > 0 && ! stopping)
    {
        // Waiting in 50 ms slices lets stop interrupt a send the client is not reading. The result
        // is true only when every byte went out.
        const int ready = socket.waitUntilReady (false, 50);

        if (ready < 0)
            return false;

        if (ready == 0)
            continue;

        const auto sent = socket.write (bytes, (int) juce::jmin (size, (size_t) 65536));

        if (sent <= 0)
            return false;

        bytes += sent;
        size -= (size_t) sent;
    }

    return size == 0;
}

juce::String LocalHttpServer::headerOf (const Reply& reply, bool withLength)
{
    juce::String header;
    header << "HTTP/1.1 " << reply.status << " " << reasonFor (reply.status) << "\r\n"
           << "Content-Type: " << reply.contentType << "\r\n"
           << reply.extraHeaders;

    if (withLength)
        header << "Content-Length: " << (reply.announcedLength >= 0 ? reply.announcedLength : (juce::int64) reply.body.getSize()) << "\r\n";

    // The header always says Connection: close, so each connection serves one request.
    return header + "Connection: close\r\n\r\n";
}

bool LocalHttpServer::padWhile (juce::StreamingSocket& socket, const std::function<bool()>& keepGoing)
{
    // JUCE turns the client's connection time-out into curl's "slower than 100 bytes a second"
    // abort, so a server that sent nothing would see the client give up after a second (or less,
    // on a loaded machine) and tests would depend on the machine's pace. curl judges the rate over
    // the last few seconds: a kilobyte at once keeps it up for that long even while this thread
    // gets no time, then 64 bytes every 50 ms or so keep it far above the limit.
    const std::string burst (1024, ' '), padding (64, ' ');

    if (! sendAll (socket, burst.data(), burst.size()))
        return false;

    while (! stopping && keepGoing())
    {
        // Anything to read is the client going (it sends nothing after its request).
        if (socket.waitUntilReady (true, 50) != 0)
            return false;

        if (! sendAll (socket, padding.data(), padding.size()))
            return false;
    }

    // True only when keepGoing ended the padding, not the client or stop.
    return ! stopping;
}

void LocalHttpServer::serve (std::unique_ptr<juce::StreamingSocket> socket)
{
    // The request line and headers; a GET has no body.
    juce::MemoryOutputStream head;

    // Reads until the blank line that ends the headers, stopping at 64 KiB. On an error or a
    // closed connection the request is dropped without being recorded.
    while (! stopping && head.getDataSize() < 65536)
    {
        const int ready = socket->waitUntilReady (true, 50);

        if (ready < 0)
            return;

        if (ready == 0)
            continue;

        char buffer[4096];
        const auto n = socket->read (buffer, sizeof (buffer), false);

        if (n <= 0)
            return;

        head.write (buffer, (size_t) n);

        if (head.toString().contains ("\r\n\r\n"))
            break;
    }

    const auto text = head.toString();
    const auto requestLine = text.upToFirstOccurrenceOf ("\r\n", false, false);
    // Example: "GET /a?x=1&y=%20 HTTP/1.1" gives method GET, path "/a" and query x = "1", y = " ".
    const auto target = requestLine.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);

    Request request;
    request.method = requestLine.upToFirstOccurrenceOf (" ", false, false);
    request.path = target.upToFirstOccurrenceOf ("?", false, false);

    if (target.containsChar ('?'))
    {
        for (const auto& pair : juce::StringArray::fromTokens (target.fromFirstOccurrenceOf ("?", false, false), "&", {}))
        {
            if (pair.isEmpty())
                continue;

            // A pair without "=" gives its key an empty value; a repeated key keeps its last
            // value.
            request.query.set (juce::URL::removeEscapeChars (pair.upToFirstOccurrenceOf ("=", false, false)),
                               juce::URL::removeEscapeChars (pair.fromFirstOccurrenceOf ("=", false, false)));
        }
    }

    size_t requestIndex = 0;

    {
        const std::lock_guard<std::mutex> l (lock);
        // Requests are only ever appended, so this index stays valid for OpenTime.
        requestIndex = requests.size();
        requests.push_back (request);
    }

    // However the connection ends below, the request says how long it was open.
    struct OpenTime
    {
        ~OpenTime()
        {
            const auto open = std::chrono::steady_clock::now() - arrived;
            const std::lock_guard<std::mutex> l (server.lock);
            server.requests[index].millisecondsOpen = (int) std::chrono::duration_cast<std::chrono::milliseconds> (open).count();
        }

        LocalHttpServer& server;
        size_t index;
        std::chrono::steady_clock::time_point arrived = std::chrono::steady_clock::now();
    };

    const OpenTime openTime { *this, requestIndex };

    if (holding && findReply (request.path).padsWhileHeld)
    {
        // The headers, then blank padding until the test lets the reply go: the client sees a
        // slow reply, never a silent one. Without a Content-Length the end of the connection
        // ends the body.
        auto reply = findReply (request.path);
        const auto header = headerOf (reply, false);

        if (! sendAll (*socket, header.toRawUTF8(), header.getNumBytesAsUTF8())
             || ! padWhile (*socket, [this] { return holding.load(); }))
            return;

        // Looked up again after release, so a reply the test set during the hold is the one sent.
        reply = findReply (request.path);

        // If the send fails, the socket still closes when its unique_ptr is destroyed.
        if (sendAll (*socket, reply.body.getData(), reply.body.getSize()))
            socket->close();

        return;
    }

    // Polls every 10 ms; a reply set during the hold is picked up below.
    while (holding && ! stopping)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    const auto reply = findReply (request.path);

    if (reply.silent)
    {
        // waitUntilReady gives 0 on a timeout. Any other value means the client sent something,
        // closed or failed, and that ends the wait.
        while (! stopping && socket->waitUntilReady (true, 50) == 0)
        {
        }

        return;
    }

    if (reply.stalls)
    {
        // A reply that never comes, on a connection that stays alive: a status line, then blank
        // padding until the client goes or the server stops.
        const juce::String head ("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");

        if (sendAll (*socket, head.toRawUTF8(), head.getNumBytesAsUTF8()))
            padWhile (*socket, [] { return true; });

        return;
    }

    // An endless reply never announces a length.
    const auto header = headerOf (reply, reply.sendContentLength && ! reply.endless);

    if (! sendAll (*socket, header.toRawUTF8(), header.getNumBytesAsUTF8()))
        return;

    const auto total = (juce::int64) reply.body.getSize();
    // Example: a 1000-byte body with cutAfterBytes 300 and trickleBytes 128 goes out as 128, 128
    // and 44 bytes, then the connection closes, while the header still announces 1000.
    const auto limit = reply.cutAfterBytes >= 0 ? juce::jmin (reply.cutAfterBytes, total) : total;
    // Without trickling, the whole body is one step; the minimum of 1 keeps the step positive for
    // an empty body.
    const auto step = reply.trickleBytes > 0 ? (juce::int64) reply.trickleBytes : juce::jmax ((juce::int64) 1, total);
    juce::int64 sent = 0;

    for (;;)
    {
        if (stopping)
            return;

        if (sent >= limit)
        {
            // An endless reply starts again from the first byte, and repeats only the first limit
            // bytes when cut. An empty body would resend nothing for ever, so it ends.
            if (! reply.endless || total == 0)
                break;

            sent = 0;
        }

        const auto n = juce::jmin (step, limit - sent);

        if (! sendAll (*socket, static_cast<const char*> (reply.body.getData()) + sent, (size_t) n))
            return;

        sent += n;

        // Waits in 10 ms slices so stop is noticed, which rounds the gap up to the next 10 ms: 25
        // gives 30.
        if (reply.trickleGapMs > 0)
            for (int waited = 0; waited < reply.trickleGapMs && ! stopping; waited += 10)
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    socket->close();
}
