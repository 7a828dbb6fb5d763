#pragma once

#include "maintenance/UrlFetch.h"

#include <functional>

/**
    The factory data archive's download: one HTTP GET, read by the calling thread into a file,
    with the limits a silent, slow or lying server needs. The archive is outside input and can
    be large; nothing here trusts the server to end the transfer.
*/
namespace ArchiveDownload
{
    /** What bounds one download. */
    struct Limits
    {
        /** Connecting; also any stretch this long below 100 bytes a second (curl's low-speed
            rule, as JUCE sets it with the connection time-out) fails the transfer. */
        int connectionTimeoutMilliseconds = 10000;

        /** The whole download, connection included, ends after this long. */
        int totalMilliseconds = 30 * 60 * 1000;

        /** Once graceMilliseconds have passed, the bytes so far over the time so far must reach
            this rate: a server that trickles (above curl's low-speed rule) ends too. */
        int minimumAverageBytesPerSecond = 16 * 1024;
        int graceMilliseconds = 30000;

        /** Kept free on the destination's volume: the unpacking needs room beside the archive. */
        juce::int64 freeSpaceMargin = 64 * 1024 * 1024;
    };

    enum class Outcome
    {
        complete,    ///< every announced byte is in the file
        refused,     ///< the headers or the size said no: a status other than 200, no length, too large for the room
        tooSlow,     ///< the total time or the minimum average rate ran out
        failed,      ///< no connection, a cut, an error, a file that could not be written
        cancelled    ///< the canceller was cancelled
    };

    /** Downloads url into destination (replaced). Follows no redirect. A reply is refused at
        its headers when its status is not 200, when it has no Content-Length, or when that
        length does not fit the destination volume's free space less the margin; the transfer
        stops once the bytes written pass the announced length or that room.

        canceller.cancel() from any thread ends it within moments; progress is called with the
        fraction done after each piece. Anything but complete leaves no file behind. */
    Outcome download (const juce::String& url, const juce::File& destination, const Limits& limits,
                      FetchCanceller& canceller, const std::function<void (double)>& progress);
}
