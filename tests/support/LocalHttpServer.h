#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/**
    A small HTTP/1.1 server on 127.0.0.1 and a free port, for tests that talk to the web.

    Each path answers with a canned reply (the default reply for paths without one); every
    request is recorded with its path and its decoded query. A reply can come with or without a
    Content-Length, in small pieces with pauses between them (trickled), cut off after some bytes
    of its body, or never (stalls: a status line and blank padding; silent: nothing at all; the
    connection stays open until the client or the server ends it).

    Constructing a server also keeps curl's proxies away from 127.0.0.1 for the whole process.
*/
class LocalHttpServer
{
public:
    struct Reply
    {
        Reply() = default;
        Reply (const Reply&) = default;
        Reply (Reply&&) = default;
        Reply& operator= (Reply&&) = default;

        // juce::MemoryBlock's copy assignment hands memcpy a null pointer when the source is
        // empty (undefined behaviour the sanitizers stop on): copy by construction instead.
        Reply& operator= (const Reply& other)   { return *this = Reply (other); }

        int status = 200;
        juce::String contentType = "application/json";
        juce::MemoryBlock body;

        /** False: no Content-Length; the end of the body is the end of the connection. */
        bool sendContentLength = true;

        /** When above 0, the body goes out this many bytes at a time with trickleGapMs between. */
        int trickleBytes = 0;
        int trickleGapMs = 0;

        /** When 0 or more, the connection closes after this many bytes of the body (the header
            still announces the whole body). */
        juce::int64 cutAfterBytes = -1;

        /** Reads the request and never answers it: after the status line only blank padding
            trickles (fast enough that curl's low-speed abort never ends the connection), until
            the client goes or the server stops. */
        bool stalls = false;

        /** While replies are held (holdReplies), this one does not keep silent: its status line
            and headers go out without a Content-Length, then blank padding as a stalled reply
            sends it; once released, its body follows and the connection ends. For a text reply
            whose reader skips leading blanks (JSON): a slow server whose client's low-speed
            abort never ends the wait. */
        bool padsWhileHeld = false;

        /** Reads the request and sends nothing at all, not even a status line, until the client
            goes or the server stops. A client whose connection time-out is short gives up by
            curl's low-speed abort: use it only where that abort is what the test is about or
            the client's time-out is far longer than the test's wait. */
        bool silent = false;

        /** Keeps sending the body's bytes over and over, never ending (with trickling, a reply
            that goes on past any time limit); no Content-Length. */
        bool endless = false;

        /** Header lines added after Content-Type, each ending in "\r\n". */
        juce::String extraHeaders;

        /** When 0 or more, announced as the Content-Length in place of the body's size. */
        juce::int64 announcedLength = -1;

        static Reply text (const juce::String& body, int status = 200);
        static Reply data (const juce::MemoryBlock& body, int status = 200);

        /** A redirect (302 unless told otherwise) to the given address. */
        static Reply redirect (const juce::String& location, int status = 302);

        /** This reply sent bytesPerPiece bytes at a time with gapMs between; forEver repeats
            the body without end (no Content-Length). */
        Reply trickling (int bytesPerPiece, int gapMs, bool forEver = false) const;
    };

    struct Request
    {
        juce::String method;
        juce::String path;
        /** The query's keys and values, decoded. */
        juce::StringPairArray query;
        /** From the request's arrival to the end of its connection (the reply sent, the client
            gone or the server stopped); -1 while the connection lasts. */
        int millisecondsOpen = -1;
    };

    LocalHttpServer();
    ~LocalHttpServer();

    /** "http://127.0.0.1:<port>", no trailing slash. */
    juce::String getBaseAddress() const;
    int getPort() const noexcept          { return port; }

    /** The reply for one path (without the query). */
    void setReply (const juce::String& path, const Reply& reply);

    /** The reply for every path without one of its own (404 with an empty body at first). */
    void setDefaultReply (const Reply& reply);

    /** Every request so far, in order. */
    std::vector<Request> getRequests() const;
    int getNumRequests() const;

    /** Number of connections accepted and not yet finished. */
    int getNumOpenConnections() const noexcept   { return openConnections.load(); }

    /** While held, requests are read and recorded but their replies wait (a slow server that a
        test lets answer when it is ready): in silence, or padded (Reply::padsWhileHeld). */
    void holdReplies (bool shouldHold)    { holding = shouldHold; }

    /** Stops answering: closes the listener and every connection, and waits for them. */
    void stop();

private:
    void acceptLoop();
    void serve (std::unique_ptr<juce::StreamingSocket> socket);
    bool sendAll (juce::StreamingSocket& socket, const void* data, size_t size);
    bool padWhile (juce::StreamingSocket& socket, const std::function<bool()>& keepGoing);
    static juce::String headerOf (const Reply& reply, bool withLength);
    Reply findReply (const juce::String& path) const;

    juce::StreamingSocket listener;
    int port = 0;
    std::atomic<bool> stopping { false }, holding { false };
    std::atomic<int> openConnections { 0 };

    mutable std::mutex lock;
    std::map<juce::String, Reply> replies;
    Reply defaultReply;
    std::vector<Request> requests;
    std::vector<std::thread> workers;
    std::thread acceptor;

    JUCE_DECLARE_NON_COPYABLE (LocalHttpServer)
};
