/*
 * Tests MVAudioThumbnail's zoom buttons, wheel scrolling, empty or unreadable input, and waveform
 * caching, using mono or stereo sine WAVs written at 48 kHz. Waveform wraps a 900 by 150 view over
 * a PreviewTransport. Its helpers press the zoom buttons through their onClick handlers and read
 * the visible span.
 */
#include <gtest/gtest.h>

#include "irs/MVAudioThumbnail.h"
#include "support/MessagePump.h"
#include "support/TemporaryFolder.h"

#include <cmath>

namespace
{
    juce::File writeSineWav (const juce::File& file, double seconds, int channels = 1)
    {
        // Truncates to whole frames: 2.0 s gives 96000 frames and 0.05 s gives 2400.
        const auto frames = (int) (seconds * 48000.0);
        juce::AudioBuffer<float> buffer (channels, frames);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                buffer.setSample (c, i, 0.5f * std::sin ((float) i * 0.01f));

        // JUCE's createOutputStream appends to an existing file, so the old file is deleted first.
        // Without this, the rewrite test would get the old audio with the new appended.
        file.deleteFile();
        juce::WavAudioFormat format;
        // The writer takes the released stream and flushes when it is destroyed at the end of this
        // function. The file is complete only after return.
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (file.createOutputStream().release(), 48000.0,
                                                                                (unsigned) channels, 16, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, frames);
        return file;
    }

    struct Waveform
    {
        // The 900-pixel width is the x range that xToTime maps onto the visible time range.
        Waveform() { view.setSize (900, 150); }
        PreviewTransport transport;
        MVAudioThumbnail view { transport };

        double span() const   { return view.visibleRange.getLength(); }
        void zoomIn()         { view.zoomInButton.onClick(); }
        void zoomOut()        { view.zoomOutButton.onClick(); }
    };
}

TEST (MVAudioThumbnailTest, ZoomPressesShowAShrinkingSpanFromTheStart)
{
    const TemporaryFolder folder;
    const auto file = writeSineWav (folder.getFile().getChildFile ("Two.wav"), 2.0);
    Waveform w;
    w.view.setFile (file);
    const auto length = w.view.thumbnail->getTotalLength();
    ASSERT_NEAR (length, 2.0, 0.001);
    EXPECT_EQ (w.view.visibleRange, juce::Range<double> (0.0, length));
    EXPECT_EQ (w.view.scrollbar.getCurrentRange(), w.view.scrollbar.getRangeLimit());

    // The minus button at zoom 0 keeps the whole file; the next plus zooms in at once.
    w.zoomOut();
    EXPECT_DOUBLE_EQ (w.span(), length);
    w.zoomIn();
    EXPECT_NEAR (w.span(), 0.9 * length, 1e-9);

    struct Case { int presses; double fraction; };
    // Traced on a 2 s file. The first press gave 0.9. Eight more remove 0.1 each, reaching 0.1.
    // The next press jumps to 0.01, which is 0.02 s, and later presses stay at that floor.
    const Case cases[] = { { 8, 0.1 }, { 1, 0.01 }, { 1, 0.01 }, { 5, 0.01 } };

    for (const auto& c : cases)
    {
        for (int i = 0; i < c.presses; ++i)
            w.zoomIn();

        EXPECT_NEAR (w.span(), c.fraction * length, 1e-9) << c.presses;
        EXPECT_EQ (w.view.visibleRange.getStart(), 0.0);
    }

    // Never less than a millisecond.
    const auto shortFile = writeSineWav (folder.getFile().getChildFile ("Short.wav"), 0.05);
    w.view.setFile (shortFile);
    // Loading a new file resets the zoom to 0.
    EXPECT_EQ (w.view.zoomFactor, 0.0);

    for (int i = 0; i < 12; ++i)
        w.zoomIn();

    // One percent of 0.05 s would be 0.5 ms, which is below the 1 ms floor, so the span stops at
    // 0.001.
    EXPECT_DOUBLE_EQ (w.span(), 0.001);
}

TEST (MVAudioThumbnailTest, TheWheelStepsWithinTheFile)
{
    const TemporaryFolder folder;
    Waveform w;
    w.view.setFile (writeSineWav (folder.getFile().getChildFile ("Two.wav"), 2.0));

    // Nine presses leave 0.1 of the 2 s file, a 0.2 s window.
    for (int i = 0; i < 9; ++i)
        w.zoomIn();

    ASSERT_NEAR (w.span(), 0.2, 1e-9);

    const auto wheel = [&w] (float deltaY)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                  &w.view, &w.view, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
        w.view.mouseWheelMove (e, details);
        // Pending messages are pumped after each wheel event, before the range is checked.
        pumpPendingMessages();
    };

    struct Case { float delta; int events; double start; };
    // Each event with delta 1 moves the start by 0.1 s, half the window: 1 event gives 0.1, then 3
    // more give 0.4. Backward steps clamp at 0. Thirty forward steps stop at 1.8, which is 2.0
    // minus the 0.2 window. A zero delta leaves the start unchanged.
    const Case cases[] = { { 1.0f, 1, 0.1 }, { 1.0f, 3, 0.4 }, { -1.0f, 2, 0.2 }, { -1.0f, 5, 0.0 }, { 1.0f, 30, 1.8 }, { 0.0f, 1, 1.8 } };

    for (const auto& c : cases)
    {
        for (int i = 0; i < c.events; ++i)
            wheel (c.delta);

        EXPECT_NEAR (w.view.visibleRange.getStart(), c.start, 1e-6) << c.delta << " x " << c.events;
        EXPECT_NEAR (w.span(), 0.2, 1e-9);
    }
}

TEST (MVAudioThumbnailTest, EmptyAndUnreadableFiles)
{
    const TemporaryFolder folder;
    Waveform w;

    // Never given a file, and cleared.
    EXPECT_EQ (w.view.xToTime (450.0f), 0.0);
    w.view.setFile ({});
    EXPECT_EQ (w.view.visibleRange, juce::Range<double>());
    // Zooming with an empty range keeps it empty.
    w.zoomIn();
    EXPECT_EQ (w.view.visibleRange, juce::Range<double>());
    EXPECT_TRUE (w.view.filePath.isEmpty());

    // Not audio: no waveform, no range, the name still drawn.
    const auto junk = folder.getFile().getChildFile ("Junk.wav");
    junk.replaceWithText ("no audio here");
    w.view.setFile (junk);
    EXPECT_EQ (w.view.thumbnail->getTotalLength(), 0.0);
    EXPECT_EQ (w.view.visibleRange, juce::Range<double>());
    // Painting must still yield an image when there is no waveform to draw.
    const auto image = w.view.createComponentSnapshot (w.view.getLocalBounds());
    EXPECT_FALSE (image.isNull());

    // A view without width maps every x to the start of its range.
    w.view.setSize (0, 150);
    EXPECT_EQ (w.view.xToTime (10.0f), 0.0);
}

TEST (MVAudioThumbnailTest, TheWaveformIsCompleteAtOnceAndFollowsARewrittenFile)
{
    const TemporaryFolder folder;
    Waveform w;

    // Complete when setFile returns, with every channel: nothing is left to a background read.
    const auto file = writeSineWav (folder.getFile().getChildFile ("Hall.wav"), 1.0, 2);
    w.view.setFile (file);
    EXPECT_TRUE (w.view.thumbnail->isFullyLoaded());
    EXPECT_EQ (w.view.thumbnail->getNumChannels(), 2);
    EXPECT_NEAR (w.view.thumbnail->getTotalLength(), 1.0, 1e-9);
    EXPECT_NEAR (w.view.thumbnail->getApproximatePeak(), 0.5f, 0.02f);

    // Another IR decoded under the same name rewrites the file in place: the view shows the
    // new one, not the waveform it cached for the old.
    w.view.setFile ({});
    writeSineWav (file, 2.0, 1);
    // The modification time is moved five seconds on, so the rewritten file is seen as changed
    // rather than served from the cache.
    file.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5));
    w.view.setFile (file);
    EXPECT_TRUE (w.view.thumbnail->isFullyLoaded());
    EXPECT_EQ (w.view.thumbnail->getNumChannels(), 1);
    EXPECT_NEAR (w.view.thumbnail->getTotalLength(), 2.0, 1e-9);

    // The same file again comes from the cache, unchanged.
    w.view.setFile (file);
    EXPECT_EQ (w.view.thumbnail->getNumChannels(), 1);
    EXPECT_NEAR (w.view.thumbnail->getTotalLength(), 2.0, 1e-9);
    // An unchanged file always yields the same cache key.
    EXPECT_EQ (MVAudioThumbnail::getCacheKey (file), MVAudioThumbnail::getCacheKey (file));
}
