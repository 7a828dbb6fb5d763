#include "maintenance/ArchiveDownload.h"

#include "platform/FreeSpace.h"

namespace
{
    using Outcome = ArchiveDownload::Outcome;

    // Small pieces: a read returns only once its piece is full, and the limits are looked at
    // between reads, so a trickle is judged every few seconds rather than every few minutes.
    constexpr int pieceBytes = 4096;

    Outcome readInto (juce::WebInputStream& stream, const juce::File& destination,
                      const ArchiveDownload::Limits& limits, FetchCanceller& canceller,
                      const std::function<void (double)>& progress, double startMs)
    {
        const auto elapsedMs = [startMs] { return juce::Time::getMillisecondCounterHiRes() - startMs; };

        const auto opened = stream.connect (nullptr);

        if (canceller.isCancelled())
            return Outcome::cancelled;

        // No reply at all (nothing came before curl gave up): not a refusal, a failure.
        if (! opened || stream.getStatusCode() == 0)
            return Outcome::failed;

        // The headers decide first: the archive itself, whole, and room for it.
        const auto length = stream.getTotalLength();
        const auto room = FreeSpace::getBytesFree (destination.getParentDirectory()) - limits.freeSpaceMargin;

        if (stream.getStatusCode() != 200 || length < 0 || length > room)
            return Outcome::refused;

        if (stream.isError())
            return Outcome::failed;

        juce::FileOutputStream out (destination, 32768);

        if (! out.openedOk())
            return Outcome::failed;

        char piece[pieceBytes];
        juce::int64 written = 0;

        for (;;)
        {
            if (canceller.isCancelled())
                return Outcome::cancelled;

            const auto elapsed = elapsedMs();

            if (elapsed > limits.totalMilliseconds)
                return Outcome::tooSlow;

            if (elapsed > limits.graceMilliseconds
                && (double) written * 1000.0 < (double) limits.minimumAverageBytesPerSecond * elapsed)
                return Outcome::tooSlow;

            const auto n = stream.read (piece, pieceBytes);

            if (n <= 0)
                break;

            written += n;

            if (written > length || written > room)
                return Outcome::refused;

            if (! out.write (piece, (size_t) n))
                return Outcome::failed;

            if (progress != nullptr && length > 0)
                progress ((double) written / (double) length);
        }

        out.flush();

        if (canceller.isCancelled())
            return Outcome::cancelled;

        if (stream.isError() || out.getStatus().failed() || written != length)
            return Outcome::failed;

        return Outcome::complete;
    }
}

ArchiveDownload::Outcome ArchiveDownload::download (const juce::String& url, const juce::File& destination,
                                                    const Limits& limits, FetchCanceller& canceller,
                                                    const std::function<void (double)>& progress)
{
    const auto startMs = juce::Time::getMillisecondCounterHiRes();

    if (destination.exists() && ! destination.deleteFile())
        return Outcome::failed;

    juce::WebInputStream stream (juce::URL (url), false);
    stream.withConnectionTimeout (limits.connectionTimeoutMilliseconds);

    // A redirect could hand the archive to another host or to plain http.
    stream.withNumRedirectsToFollow (0);

    const auto outcome = [&]
    {
        // The watch ends the transfer on a cancel and at the deadline, even while a read waits.
        const FetchCanceller::Watch watch (canceller, stream, limits.totalMilliseconds);
        const auto read = readInto (stream, destination, limits, canceller, progress, startMs);
        return read == Outcome::failed && watch.deadlinePassed() ? Outcome::tooSlow : read;
    }();

    if (outcome != Outcome::complete)
        destination.deleteFile();

    return outcome;
}
