// Gallery sheets of the preset page, its row menu and the clearing, in English and Chinese.
// Menus and windows need a display: run under Xvfb (the test command does).

#include "presets/PresetPageFixture.h"

#include "presets/PresetRowActions.h"
#include "support/GallerySheet.h"
#include "support/UserInput.h"
#include "ui/DefaultLookAndFeel.h"

namespace
{
    const juce::Colour presetPageBackground (0xff1d1f21);

    const char* const rowNames[] = { "Plate Shimmer", "Big Hall", "Spring 65", "Room Tight", "Cathedral",
                                     "Ambient Pad", "Chamber", "Slapback", "Bloom", "Vintage Plate" };
}

class PresetPageGallery : public PresetPageTest
{
protected:
    void SetUp() override
    {
        PresetPageTest::SetUp();

        if (! hasDisplay())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";

        // The program's fonts, which hold the Chinese glyphs.
        laf.installAsDefault();

        for (int i = 0; i < PresetModel::numSlots; ++i)
        {
            bank[i] = PedalVolume::makeRecord (juce::String (rowNames[i % 10]) + " " + juce::String (i / 10 + 1));
            PresetRecord::writeNameField (bank[i].irName, i % 4 == 0 ? "IR missing" : "Studio " + juce::String (i % 7 + 1));
        }
    }

    void TearDown() override
    {
        closeEverything();
        PresetPageTest::TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }

    void show()
    {
        loadAndBuild();

        // The load named every IR "IR missing" (the volume holds none); put the gallery's back.
        for (int i = 0; i < PresetModel::numSlots; ++i)
            presets().storeRecord (i, bank[i]);

        showInWindow();
    }

    void closeEverything()
    {
        closeMenusAndWindows();
        parent.removeFromDesktop();
    }

    juce::Image snapshotMenu()
    {
        juce::Component* item = nullptr;

        if (! pumpMessagesUntil ([&] { item = userInput::findMenuItem (TRANS ("Delete")); return item != nullptr && item->isShowing(); }))
            return {};

        // Pictured at once: JUCE may close an open menu by itself on a window-system event, and
        // then deletes its window.
        auto* window = item->getTopLevelComponent();
        auto image = window->createComponentSnapshot (window->getLocalBounds());
        juce::PopupMenu::dismissAllActiveMenus();
        pumpPendingMessages();
        return image;
    }

    DefaultLookAndFeel laf;

    juce::Image snapshotAlert()
    {
        auto* alert = waitForAlert();
        return alert != nullptr ? alert->createComponentSnapshot (alert->getLocalBounds()) : juce::Image();
    }
};

TEST_F (PresetPageGallery, PageMenusAndClearing)
{
    for (const auto& language : galleryLanguages)
    {
        const ScopedGalleryLanguage scope (language);
        const juce::String suffix (language.suffix);

        show();

        // The page: 200 rows, the second selected and current (menu button in place of its number).
        GallerySheet pageSheet ("Preset page (" + suffix + ")", 1700);
        rowItem (1)->setSelected (true, true);
        ConstVar::getInstance()->currentPresetRow = 1;
        tree().repaint();
        pumpPendingMessages();
        pageSheet.add ("200 rows, row 002 selected and current", *page, presetPageBackground);

        search ("plate");
        pageSheet.add ("search \"plate\": numbers keep their gaps", *page, presetPageBackground);
        EXPECT_TRUE (pageSheet.write ("preset_page_" + suffix + ".png"));
        search ({});

        // The row menu.
        GallerySheet menuSheet ("Preset row menu (" + suffix + ")", 1000);
        presets().copySlot = -1;
        userInput::rightClick (tree(), pointOnRow (3));
        menuSheet.add ("Paste disabled", snapshotMenu());

        presets().copySlot = 3;
        userInput::rightClick (tree(), pointOnRow (5));
        menuSheet.add ("Paste enabled", snapshotMenu());

        rowItem (6)->setSelected (true, true);
        rowItem (7)->setSelected (true, false);
        rowItem (8)->setSelected (true, false);
        userInput::rightClick (tree(), pointOnRow (7));
        menuSheet.add ("three rows", snapshotMenu());
        EXPECT_TRUE (menuSheet.write ("preset_row_menu_" + suffix + ".png"));
        pumpPendingMessages();

        // The clearing: confirmation, progress window, result.
        GallerySheet clearSheet ("Preset clearing (" + suffix + ")", 1300);
        PresetRowActions::clearSelectedRows (PresetRowActions::TreePointer (&tree()));
        auto* confirmation = waitForAlert();
        ASSERT_NE (confirmation, nullptr);
        clearSheet.add ("\"Clear Presets\" confirmation", confirmation->createComponentSnapshot (confirmation->getLocalBounds()));

        {
            // The worker waits for the record lock while the window is pictured.
            const juce::ScopedLock holdWorker (presets().recordLock);
            EXPECT_TRUE (userInput::pressAlertButton (*confirmation, TRANS ("OK")));

            juce::Component* progress = nullptr;
            ASSERT_TRUE (pumpMessagesUntil ([&]
            {
                progress = juce::Component::getCurrentlyModalComponent();
                return progress != nullptr && progress->isShowing() && dynamic_cast<juce::AlertWindow*> (progress) != nullptr;
            }));
            clearSheet.add ("\"Deleting...\" window", progress->createComponentSnapshot (progress->getLocalBounds()));
        }

        clearSheet.add ("\"Delete success\"", snapshotAlert());
        EXPECT_TRUE (clearSheet.write ("preset_clearing_" + suffix + ".png"));

        closeEverything();
        page.reset();
        pumpPendingMessages();
    }
}
