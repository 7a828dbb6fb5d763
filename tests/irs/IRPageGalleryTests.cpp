// The IR page in the gallery: empty, with a list, previewing and playing, zoomed in, and busy.

#include "irs/IRPageFixture.h"

#include "support/GallerySheet.h"
#include "ui/DefaultLookAndFeel.h"

using IRPageGallery = IRPageTest;

TEST_F (IRPageGallery, Gallery)
{
    DefaultLookAndFeel look;
    look.installAsDefault();
    galleryFolder().createDirectory();

    const auto hall = volume->addIR ("Hall", 2, 1.0, 1);
    const auto room = volume->addIR ("Small room", 1, 0.5, 2);
    const auto plate = volume->addIR ("Plate", 1, 2.4, 3);
    const auto longName = volume->addIR ("A rather long IR name", 2, 0.5, 4);

    for (const auto& language : galleryLanguages)
    {
        const ScopedGalleryLanguage scoped (language);
        ConstVar::getInstance()->selectedIRRow = -1;
        ConstVar::getInstance()->playingIRRow = -1;
        makePage (true, 1.0);
        const juce::Colour background (0xff22282b);
        GallerySheet sheet (TRANS ("IR page"), 1000);

        sheet.add ("No volume", *page, background);

        attachAndLoad();
        disk().setFavourite (true, 0);   // already marked on the second pass
        disk().setFavourite (true, 2);

        // A full list: the four IRs first, then copies of their entries up to 1024 rows.
        auto entries = disk().getIRListCopy();
        const auto real = entries.size();

        for (int i = real; i < 1024; ++i)
        {
            auto copy = entries[i % real];
            copy.name = "IR " + juce::String (i + 1);
            entries.add (copy);
        }

        disk().swapIRList (entries);
        page->listBox.updateContent();
        pumpPendingMessages();
        sheet.add ("A list: mono, stereo, favourites, a long name, odd rows", *page, background);

        page->listBox.scrollToEnsureRowIsOnscreen (1023);
        pumpPendingMessages();
        sheet.add ("Numbers past 999", *page, background);

        page->listBox.scrollToEnsureRowIsOnscreen (0);
        pumpPendingMessages();
        page->onPreview (2);
        ASSERT_TRUE (waitForPreview (2));
        pumpPendingMessages();

        // The sound card holds until the click has started the sound, then plays half a second
        // and holds there: the first second shows until the picture is taken, however late a
        // loaded machine lets the page's timer look.
        audio->playFor (0.0);
        cell (2)->playCell.playButton->onClick();
        audio->playFor (0.5);
        ASSERT_TRUE (pumpMessagesUntil ([this] { return cell (2)->playCell.elapsedText == "00:01"; }));
        ASSERT_TRUE (pumpMessagesUntil ([this] { return page->waveformView.thumbnail->isFullyLoaded(); }));
        sheet.add ("Preview row playing, with its waveform", *page, background);
        audio->resume();
        page->transportSource.stop();
        ASSERT_TRUE (pumpMessagesUntil ([] { return ConstVar::getInstance()->playingIRRow == -1; }));

        for (int i = 0; i < 6; ++i)
            page->waveformView.zoomInButton.onClick();

        pumpPendingMessages();
        sheet.add ("Zoomed waveform", page->waveformView, juce::Colour (0xff181a1b));

        page->spinner.setVisible (true);
        sheet.add ("Decoding a preview", *page, background);
        page->spinner.setVisible (false);

        EXPECT_TRUE (sheet.write (juce::String ("ir_page_") + language.suffix + ".png"));

        detach();
        page.reset();
        session.reset();
        watcher.reset();
        page.reset();
        audio.reset();
    }

    juce::ignoreUnused (hall, room, plate, longName);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
