#include "irs/IRPageFixture.h"

#include "codec/IRCodecLock.h"
#include "platform/AudioOutput.h"

#include <thread>

//==============================================================================
using MVDiskViewPreviewTest = IRPageTest;

TEST_F (MVDiskViewPreviewTest, PlaybackThroughTheTestDevice)
{
    makePage();
    volume->addIR ("A Hall", 2, 0.5, 1);
    volume->addIR ("B Two", 1, 2.4, 2);
    volume->addIR ("C Plate", 1, 0.5, 3);
    attachAndLoad();
    SKIP_WITHOUT_WINDOW();

    clickRow (1);
    ASSERT_TRUE (waitForPreview (1));
    auto& two = cell (1)->playCell;
    ASSERT_NEAR (page->transportSource.getLengthInSeconds(), 2.7, 0.1);   // 2.4 s of sound and its tail

    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool playing;
        bool pauseImage;
        const char* elapsed;
    };

    const auto press = [&] { clickRow (1, centreOf (*two.playButton)); };

    // The clicks take their time on a loaded machine (a sanitized run, many tests at once): the
    // sound card holds until the click has started the sound, then plays most of its first
    // second and holds there, however long the machine takes to look.
    const auto play = [&] { audio->playFor (0.0); press(); audio->playFor (0.9); };

    // A play shows the first second as soon as the page's timer looks (every 200 ms), a pause
    // shows none.
    const Step steps[] = {
        { "play",       play,  true,  true,  "00:01" },
        { "pause",      press, false, false, "00:00" },
        { "play again", play,  true,  true,  "00:01" },
    };

    for (const auto& step : steps)
    {
        step.act();
        EXPECT_EQ (page->transportSource.isPlaying(), step.playing) << step.what;
        EXPECT_EQ (two.playButton->state, step.pauseImage) << step.what;
        EXPECT_TRUE (pumpMessagesUntil ([&] { return two.elapsedText == step.elapsed; })) << step.what << ": " << two.elapsedText;
        EXPECT_LT (page->transportSource.getPositionSeconds(), 1.0) << step.what << ": every start is from 0 s";
    }

    // It counts up to its length, second by second, and resets itself at the end. The sound
    // card holds half way through each second until the page has shown it: the message loop of
    // a loaded machine may look too rarely to see every second go by.
    juce::StringArray seen;
    const auto follow = [&]
    {
        if (seen.isEmpty() || seen[seen.size() - 1] != two.elapsedText)
            seen.add (two.elapsedText);
    };

    for (int second = 1; second <= 3; ++second)
    {
        audio->playFor (second - 0.5 - page->transportSource.getPositionSeconds());
        EXPECT_TRUE (pumpMessagesUntil ([&] { follow(); return two.elapsedText == MVWavPlayCell::formatTime (second); }))
            << second << ": " << two.elapsedText;
    }

    audio->resume();
    EXPECT_TRUE (pumpMessagesUntil ([&] { follow(); return ConstVar::getInstance()->playingIRRow == -1; }));
    follow();
    EXPECT_EQ (seen.joinIntoString ("|").fromFirstOccurrenceOf ("00:01", true, false), "00:01|00:02|00:03|00:00");
    EXPECT_FALSE (two.playButton->state);
    EXPECT_EQ (two.positionSlider.getValue(), 0.0);
    EXPECT_GT (audio->getFramesReceived(), 48000);
    EXPECT_GT (audio->getPeak(), 0.0f);

    // Another row loaded while one plays: the playing row is reset first. Held in the first
    // second again, so that it still shows when the other row is clicked.
    play();
    ASSERT_TRUE (page->transportSource.isPlaying());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return two.elapsedText == "00:01"; }));
    clickRow (0);
    ASSERT_TRUE (waitForPreview (0));
    EXPECT_FALSE (page->transportSource.isPlaying());
    EXPECT_EQ (two.elapsedText, "00:00");
    EXPECT_FALSE (two.playButton->state);
    EXPECT_EQ (ConstVar::getInstance()->playingIRRow, 0);

    // A seek positions the preview in whole seconds.
    cell (0)->onSeek (1);
    EXPECT_EQ (page->transportSource.getNextReadPosition(), 48000);

    // A drag across the waveform moves the marker; the release plays from there while the row
    // keeps its play image. The sound card holds, so that the rest of the sound cannot run out
    // before the page is looked at.
    auto& wave = page->waveformView;
    audio->playFor (0.0);
    userInput::drag (wave, { wave.getWidth() / 4, 60 }, wave, { wave.getWidth() / 2, 60 });
    ASSERT_TRUE (pumpMessagesUntil ([&] { return page->transportSource.isPlaying(); }));
    EXPECT_GT (wave.positionMarker.getBounds().getX(), wave.getWidth() / 2 - 20);
    EXPECT_FALSE (cell (0)->playCell.playButton->state);
    audio->resume();
    page->transportSource.stop();
}

namespace
{
    /** JUCE's own audio device manager on a machine without sound: it knows no device type,
        so nothing can be opened. */
    struct ManagerWithoutDevices : public juce::AudioDeviceManager
    {
        void createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>&) override {}
    };

    struct NoSoundDevice
    {
        NoSoundDevice()    { platform::setAudioDeviceManagerMakerForTesting ([] { return std::make_unique<ManagerWithoutDevices>(); }); }
        ~NoSoundDevice()   { platform::setAudioDeviceManagerMakerForTesting ({}); }
    };

    /** Counts what a transport tells its listeners: it tells them of a start, and of a stop
        only when it was playing (the stop that waits for the device to finish its block). */
    struct TransportChanges : private juce::ChangeListener
    {
        explicit TransportChanges (juce::ChangeBroadcaster& b) : broadcaster (b)   { broadcaster.addChangeListener (this); }
        ~TransportChanges() override                                                 { broadcaster.removeChangeListener (this); }

        int count = 0;

    private:
        void changeListenerCallback (juce::ChangeBroadcaster*) override              { ++count; }

        juce::ChangeBroadcaster& broadcaster;
    };
}

TEST_F (MVDiskViewPreviewTest, WithoutASoundDevicePlayShowsNothingPlayingAndEveryClickAnswersAtOnce)
{
    const NoSoundDevice noSound;
    makePage (false);
    volume->addIR ("A Hall", 2, 0.5, 1);
    volume->addIR ("B Two", 1, 2.4, 2);
    attachAndLoad();
    SKIP_WITHOUT_WINDOW();

    clickRow (1);
    ASSERT_TRUE (waitForPreview (1));
    ASSERT_EQ (page->deviceManager->getCurrentAudioDevice(), nullptr);
    auto& two = cellAt (1).playCell;

    // A transport started with no device to pull it stays "playing", and each later stop waits
    // at least a second (500 waits of 2 ms) for the device that never answers. A stop waits only
    // when the transport was playing, and only then does it tell its listeners, as a start does:
    // a transport that told nothing across all the clicks never made a click wait.
    const TransportChanges changes (page->transportSource);
    const struct { const char* what; int row; bool onPlayButton; } steps[] = {
        { "play",       1, true },
        { "pause",      1, true },
        { "play again", 1, true },
        { "other row",  0, false },
    };

    for (const auto& step : steps)
    {
        const auto where = onRow (step.row, step.onPlayButton ? centreOf (*two.playButton) : juce::Point<int> { 300, 25 });
        userInput::click (page->listBox, where);
        pumpPendingMessages();

        EXPECT_FALSE (page->transportSource.isPlaying()) << step.what;
        EXPECT_FALSE (two.playButton->state) << step.what << ": the play image, not the pause image";
        EXPECT_EQ (changes.count, 0) << step.what << ": the transport started or stopped playing";
    }

    ASSERT_TRUE (waitForPreview (0));
    pumpPendingMessages();
    EXPECT_EQ (changes.count, 0);
}

TEST_F (MVDiskViewPreviewTest, DecodeEdges)
{
    makePage();
    const auto hall = volume->addIR ("Hall", 2, 0.5, 1);
    const auto gone = volume->addIR ("Gone", 1, 0.5, 2);
    const auto cachedGone = volume->addIR ("Kept", 1, 0.5, 3);
    volume->getIRFolder().getChildFile ("Broken.hrir").replaceWithText (juce::String::repeatedString ("not an IR ", 100));
    attachAndLoad();
    SKIP_WITHOUT_WINDOW();
    ASSERT_EQ (listedNames(), "Broken|Gone|Hall|Kept");

    clickRow (2);
    ASSERT_TRUE (waitForPreview (2));
    const auto hallWave = page->waveformView.filePath;

    // A removed file without a cached preview: nothing changes.
    ASSERT_TRUE (gone.deleteFile());
    clickRow (1);
    ASSERT_TRUE (pumpMessagesUntil ([this] { return page->getPendingDecodes() == 0; }));
    EXPECT_EQ (ConstVar::getInstance()->selectedIRRow, 2);
    EXPECT_EQ (page->waveformView.filePath, hallWave);
    EXPECT_FALSE (page->spinner.isVisible());

    // A removed file whose preview is cached: it loads and plays; the waveform stays.
    ASSERT_EQ (DiskModel::decodePreview (cachedGone, DiskModel::getPreviewFile (cachedGone)), 0);
    IRInfo kept;
    ASSERT_TRUE (disk().getIR (3, kept));
    ASSERT_TRUE (cachedGone.deleteFile());
    clickRow (3);
    ASSERT_TRUE (waitForPreview (3));
    EXPECT_EQ (page->waveformView.filePath, hallWave);
    audio->playFor (0.0);   // the short sound cannot end between the clicks, however slow they come
    clickRow (3, centreOf (*cell (3)->playCell.playButton));
    EXPECT_TRUE (page->transportSource.isPlaying());
    clickRow (3, centreOf (*cell (3)->playCell.playButton));
    EXPECT_FALSE (page->transportSource.isPlaying());
    audio->resume();

    // A file that is no IR: no source, play starts nothing, the first tick resets the row. The
    // click reaches the page at once, and the row is looked at before the message loop runs
    // again: the page's timer cannot have ticked yet, however slow the machine.
    clickRow (0);
    ASSERT_TRUE (waitForPreview (0));
    EXPECT_EQ (page->readerSource, nullptr);
    userInput::click (page->listBox, onRow (0, centreOf (*cell (0)->playCell.playButton)));
    EXPECT_FALSE (page->transportSource.isPlaying());
    EXPECT_TRUE (cell (0)->playCell.playButton->state);
    ASSERT_TRUE (pumpMessagesUntil ([this] { return ! cell (0)->playCell.playButton->state; }));
    EXPECT_EQ (ConstVar::getInstance()->playingIRRow, -1);
    juce::ignoreUnused (hall);
}

//==============================================================================
TEST_F (MVDiskViewPreviewTest, AnIRTakingAPreviewedNameShowsItself)
{
    makePage();
    const auto hall = volume->addIR ("Hall", 2, 0.5, 1);
    attachAndLoad();
    SKIP_WITHOUT_WINDOW();

    clickRow (0);
    ASSERT_TRUE (waitForPreview (0));
    EXPECT_EQ (cell (0)->playCell.channels, 2);
    const auto oldWave = page->waveformView.filePath;

    // Deleted outside, and a different IR put in its place under the same name.
    ASSERT_TRUE (hall.deleteFile());
    volume->addIR ("Hall", 1, 4.0, 2);
    page->searchBar.textEditor.setText ("H", true);
    ASSERT_TRUE (pumpMessagesUntil ([this] { return ConstVar::getInstance()->selectedIRRow == -1 && page->getNumRows() == 1; }));

    clickRow (0);
    ASSERT_TRUE (waitForPreview (0));
    EXPECT_NE (page->waveformView.filePath, oldWave);
    EXPECT_EQ (cell (0)->playCell.channels, 1);
    EXPECT_EQ (page->waveformView.thumbnail->getNumChannels(), 1);
    EXPECT_GT (page->waveformView.thumbnail->getTotalLength(), 3.5);
}

TEST_F (MVDiskViewPreviewTest, TheLastSelectionWins)
{
    makePage();
    volume->addIR ("Hall", 2, 0.5, 1);
    volume->addIR ("Room", 1, 0.5, 2);
    attachAndLoad();
    SKIP_WITHOUT_WINDOW();
    ASSERT_EQ (DiskModel::decodePreview (juce::File (disk().irList[1].path), DiskModel::getPreviewFile (disk().irList[1])), 0);

    {
        // The spinner covers the page once a decode runs; a second click that reached the list
        // just before it did selects the cached row.
        const IRCodecLock holdTheDecoder;
        clickRow (0);
        cell (1)->onPreview (1);
        ASSERT_TRUE (pumpMessagesUntil ([] { return ConstVar::getInstance()->selectedIRRow == 1; }));
        EXPECT_TRUE (page->spinner.isVisible());
    }

    ASSERT_TRUE (pumpMessagesUntil ([this] { return page->getPendingDecodes() == 0; }));
    pumpPendingMessages();
    EXPECT_EQ (ConstVar::getInstance()->selectedIRRow, 1);
    EXPECT_EQ (page->waveformView.filePath, DiskModel::getPreviewFile (disk().irList[1]).getFullPathName());
    EXPECT_FALSE (page->spinner.isVisible());
}

TEST_F (MVDiskViewPreviewTest, ThePageGoesWhileADecodeRuns)
{
    makePage();
    volume->addIR ("Hall", 2, 0.5, 1);
    attachAndLoad();
    SKIP_WITHOUT_WINDOW();

    // Another thread holds the decoder, so that the page's decode waits inside it.
    std::atomic<bool> release { false }, holding { false };
    std::thread holder ([&]
    {
        const IRCodecLock lock;
        holding = true;

        while (! release)
            std::this_thread::yield();
    });

    ASSERT_TRUE (pumpMessagesUntil ([&] { return holding.load(); }));
    clickRow (0);
    ASSERT_TRUE (pumpMessagesUntil ([this] { return page->spinner.isVisible(); }));

    release = true;
    window.reset();
    page.reset();       // waits for the decode; what the decode posts finds no page
    holder.join();
    pumpPendingMessages();
    EXPECT_EQ (ConstVar::getInstance()->selectedIRRow, -1);
}

TEST_F (MVDiskViewPreviewTest, TheListIsPaintedWhileAnImportAppends)
{
    makePage();
    volume->addIR ("Hall", 2, 0.5, 1);
    attachAndLoad();

    PedalVolume source ("SOURCE");
    IRImportJob job;

    for (int i = 0; i < 24; ++i)
    {
        const auto file = source.addIR ("Imported " + juce::String (i), 1, 0.3, 100 + i);
        job.sources.add (file.getFullPathName());
        job.destinations.add (volume->getIRFolder().getChildFile (file.getFileName()).getFullPathName());
    }

    std::atomic<bool> done { false };
    std::thread worker ([&] { ImportDisk::importFiles (job); done = true; });

    while (! done)
    {
        page->listBox.updateContent();
        page->createComponentSnapshot (page->getLocalBounds());
        pumpPendingMessages();
    }

    worker.join();
    page->listBox.updateContent();
    EXPECT_TRUE (job.ok);
    EXPECT_EQ (page->getNumRows(), 25);
}
