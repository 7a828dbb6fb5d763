// Gallery sheets of the program's screens, in English and Chinese, each picture at the three
// font sizes side by side: the waiting screen, the connected view (loading, with its button,
// with the update slider), the warning after a load and the working screen on its five pages
// at the smallest window and at 1280 × 800. The program runs whole, with the simulated pedal
// and a volume full of presets and IRs. Real windows: run under Xvfb (the test command does).

#include "ShellFixture.h"

#include "core/ConstVar.h"
#include "link/FirmwareManager.h"
#include "support/GallerySheet.h"

#include <map>

namespace
{
    const char* const irNames[] = { "Concert Hall", "Plate Bright", "Spring 65", "Small Room", "Cathedral",
                                    "Chamber Warm", "Studio A", "Garage", "Stairwell", "Tape Echo Room",
                                    "Church Long", "Drum Booth" };

    const char* const presetNames[] = { "Big Hall", "Shimmer Pad", "Surf Spring", "Tight Room", "Ambient Wash",
                                        "Slapback", "Vintage Plate", "Bloom", "Cave", "Clean Chorus Verb" };
}

class ShellGallery : public ShellTest
{
protected:
    void SetUp() override
    {
        // The program starts only in the test, once its language and font size are known.
    }

    void TearDown() override
    {
        stopProgram();
    }

    /** A rich volume, and the settings the program starts with. */
    void fillVolume() override
    {
        if (! volumeFilled)
        {
            juce::File irs[std::size (irNames)];

            for (size_t i = 0; i < std::size (irNames); ++i)
                irs[i] = volume.addIR (irNames[i], i % 3 == 1 ? 1 : 2, 0.1, (int) i + 1);

            std::vector<PresetRecord> records (200);

            for (int slot = 0; slot < 200; ++slot)
                if (slot % 9 != 7)
                    records[(size_t) slot] = PedalVolume::makeRecord (juce::String (presetNames[slot % 10]) + " " + juce::String (slot / 10 + 1),
                                                                      irs[(size_t) slot % std::size (irNames)]);

            volume.writeBank (records.data(), false);
            volumeFilled = true;
        }

        // The program's start-up applies the font size, as it does for a user.
        auto properties = createAppProperties();
        properties->getUserSettings()->setValue (SETTINGS_KEY_LANGUAGE, english ? "en" : "cn");
        properties->getUserSettings()->setValue (SETTINGS_KEY_FONT_SIZE, fontSetting);
        properties->saveIfNeeded();
    }

    void startProgram()
    {
        ShellTest::SetUp();
        started = true;
    }

    void stopProgram()
    {
        if (! started)
            return;

        ShellTest::TearDown();
        app.reset();
        started = false;
    }

    //==============================================================================
    /** Sizes the window's content and waits until it has been laid out and painted. */
    void resizeTo (int w, int h)
    {
        app->mainWindow->setSize (w, h);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return main().getWidth() == w && main().getHeight() == h; }));
        main().repaint();
        pumpPendingMessages();
    }

    juce::Image snapshot()
    {
        main().repaint();
        pumpPendingMessages();
        return main().createComponentSnapshot (main().getLocalBounds());
    }

    /** The main component with a window that shows over it (an alert, a progress window). */
    juce::Image snapshotWith (juce::Component& window)
    {
        auto image = snapshot();
        juce::Graphics g (image);
        const auto at = window.getScreenPosition() - main().getScreenPosition();
        g.drawImageAt (window.createComponentSnapshot (window.getLocalBounds()), at.x, at.y);
        return image;
    }

    void keep (const juce::String& name, const juce::Image& image)
    {
        pictures[name].push_back (image);
    }

    /** Clicks a page button (or tab) and waits for the page to show. */
    void showPage (juce::Button& button, juce::Component& page)
    {
        userInput::click (button);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return page.isVisible(); }));
    }

    void keepPages (const juce::String& size)
    {
        auto& m = *main().manageView;
        showPage (*m.manageTab, m.presetView);
        keep ("Preset Manage page, " + size, snapshot());
        showPage (*m.irButton, m.diskView);
        keep ("IR Manage page, " + size, snapshot());
        showPage (*m.settingTab, m.softwareView);
        keep ("Software page, " + size, snapshot());
        showPage (*m.firmwareButton, m.firmwareView);
        keep ("Firmware page, " + size, snapshot());
        showPage (*m.helpButton, m.helpView);
        keep ("Help page, " + size, snapshot());
    }

    /** One run of the program at one font size: every picture of the sheets. */
    void takePictures()
    {
        auto& m = main();
        resizeTo (970, 700);
        keep ("Waiting screen", snapshot());

        // The connected view, as 247 and the update's progress show it.
        m.disconnectedView.setVisible (false);
        m.connectedView.setVisible (true);
        m.connectedView.updateButton.setVisible (true);
        keep ("Connected view with \"Firmware Update\"", snapshot());
        m.connectedView.updateButton.setVisible (false);
        m.connectedView.progressSlider.setVisible (true);
        m.connectedView.progressSlider.setValue (0.5, juce::dontSendNotification);
        keep ("Connected view, update at half", snapshot());

        // An update that failed and one whose pedal stopped answering end in the same alert.
        for (const auto& [command, name] : { std::pair { (int) ConnectedView::failedCommand, "Update failed" },
                                             std::pair { (int) ConnectedView::timedOutCommand, "Update timed out" } })
        {
            FirmwareManager::getInstance()->updateRunning = true;
            m.connectedView.progressSlider.setVisible (true);
            m.connectedView.handleCommandMessage (command);
            auto* alert = userInput::waitForAlert();
            ASSERT_NE (alert, nullptr) << name;
            keep (name, snapshotWith (*alert));
            ASSERT_TRUE (userInput::pressAlertButton (*alert, TRANS ("OK")));
            ASSERT_TRUE (pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
        }

        m.connectedView.updateButton.setVisible (false);
        m.connectedView.progressSlider.setVisible (false);
        m.connectedView.setVisible (false);
        m.disconnectedView.setVisible (true);

        // The load, held at its IR list while it is pictured.
        connectUntilVolumeWait();
        ASSERT_FALSE (HasFatalFailure());
        {
            const juce::ScopedLock holdLoad (DiskModel::getInstance()->irListLock);
            tickTimer (MainComponent::volumeTimerId);

            juce::Component* progress = nullptr;
            ASSERT_TRUE (pumpMessagesUntil ([&]
            {
                progress = juce::Component::getCurrentlyModalComponent();
                return progress != nullptr && progress->isShowing();
            }));
            keep ("Connected view loading", snapshotWith (*progress));
        }
        ASSERT_TRUE (pumpMessagesUntil ([&] { return m.manageView->isVisible(); }));

        auto* warning = userInput::waitForAlert();
        ASSERT_NE (warning, nullptr);
        keep ("\"Warning\" after the load", snapshotWith (*warning));
        ASSERT_TRUE (userInput::pressAlertButton (*warning, TRANS ("OK")));
        ASSERT_TRUE (userInput::waitUntilNothingModal());

        keepPages ("970 x 700");
        resizeTo (1280, 800);
        keepPages ("1280 x 800");
    }

    /** Writes one sheet: a row per picture, the three font sizes side by side. */
    void writeSheet (const juce::String& title, const juce::String& fileName, const juce::StringArray& names)
    {
        int width = 0;

        for (const auto& name : names)
            width = juce::jmax (width, 3 * (pictures[name].front().getWidth() + 14) + 14);

        GallerySheet sheet (title, width);

        for (const auto& name : names)
        {
            ASSERT_EQ (pictures[name].size(), std::size (galleryFontSizes)) << name;
            sheet.newRow();

            for (size_t i = 0; i < std::size (galleryFontSizes); ++i)
                sheet.add (name + juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) + galleryFontSizes[i].label, pictures[name][i]);
        }

        EXPECT_TRUE (sheet.write (fileName));
    }

    bool english = true;
    int fontSetting = 1;
    bool volumeFilled = false, started = false;
    std::map<juce::String, std::vector<juce::Image>> pictures;
};

TEST_F (ShellGallery, ScreensAndPages)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    for (const auto& language : galleryLanguages)
    {
        const ScopedGalleryLanguage scope (language);
        const juce::String suffix (language.suffix);
        english = language.english;
        pictures.clear();

        for (const auto& size : galleryFontSizes)
        {
            // The start-up sizes, unshifted ("centre"), put back afterwards: the program's own
            // start-up shifts them for the setting, and the software page shows that setting.
            const ScopedGalleryFontSize startUpSizes (galleryFontSizes[1]);
            fontSetting = size.setting;
            startProgram();
            ASSERT_FALSE (HasFatalFailure());
            takePictures();
            stopProgram();
            ASSERT_FALSE (HasFatalFailure());
        }

        writeSheet ("Screens (" + suffix + ")", "shell_screens_" + suffix + ".png",
                    { "Waiting screen", "Connected view loading", "Connected view with \"Firmware Update\"",
                      "Connected view, update at half", "Update failed", "Update timed out", "\"Warning\" after the load" });

        for (const auto* size : { "970 x 700", "1280 x 800" })
        {
            juce::StringArray names;

            for (const auto* page : { "Preset Manage", "IR Manage", "Software", "Firmware", "Help" })
                names.add (juce::String (page) + " page, " + size);

            writeSheet ("Working screen, " + juce::String (size) + " (" + suffix + ")",
                        "shell_working_" + juce::String (size).removeCharacters (" ") + "_" + suffix + ".png", names);
        }
    }
}
