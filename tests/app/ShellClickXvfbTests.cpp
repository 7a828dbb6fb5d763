// Clicks on the working screen and on the update screen, and the layout at three window sizes.
// Real windows: run under Xvfb (the test command does). Skipped without a display.

#include "ShellDriveFixture.h"

#include "platform/UserFolders.h"

namespace
{
    /** The working screen without the warning (it was ticked away before). */
    class ShellClicks : public ShellDriveTest
    {
    public:
        // With no app, which happens when there is no display, the fixture has nothing running, so
        // the settings and the first paint are skipped.
        void SetUp() override
        {
            ShellDriveTest::SetUp();

            if (app == nullptr)
                return;

            const auto properties = createAppProperties();
            // A value of 1 is what ticking "Don't show this again" on the warning stores, so the
            // working screen in these tests opens with no warning alert to dismiss.
            properties->getUserSettings()->setValue (SETTINGS_KEY_DISK_TIPS, 1);
            // Saved before any connection, so the value is already stored when the program later
            // decides whether to show the warning.
            properties->saveIfNeeded();

            // The screens take their bounds when the main component paints; on a busy machine
            // the window's first paint may come after the first click.
            main().createComponentSnapshot (main().getLocalBounds());
        }

        /** The pedal in update mode without a chosen file: the update screen offers its button,
            whose chooser answers from the script. */
        void offerFirmwareButton()
        {
            // Must come before plugIn: the pedal is put into update mode while idle, so the
            // handshake that follows finds it in that mode.
            attachFirmware();
            // Created before the pedal connects, so every chooser request the update screen makes
            // is recorded and answered from this script.
            chooser = std::make_unique<ScriptedFileChooser>();
            plugIn();
            handshake();
            // isShowing also needs every parent to be visible, so this waits until the update
            // screen itself is the one on view.
            ASSERT_TRUE (pumpMessagesUntil ([this] { return main().connectedView.updateButton.isShowing(); }));
        }
    };

    //==============================================================================
    enum Step { manage, setting, preset, ir, software, firmware, help, volumeFoundAgain };

    // One row of the click table: the steps are clicked in order, and then the page, the toggle
    // states and the page buttons' visibility are checked against the rest of the row.
    struct PageCase
    {
        // Also used as the generated test name and by PrintTo, so it has to be a valid test-name
        // identifier.
        const char* name;
        // Each step other than volumeFoundAgain is used directly as an index into the test's
        // buttons array.
        std::vector<Step> steps;
        int page;                     ///< preset, IR, software, firmware, help: 0 to 4
        std::vector<Step> on;         ///< tabs and page buttons that are on
        std::vector<Step> shown;      ///< page buttons that are shown
    };

    // Makes gtest print a failing case by its name instead of dumping the struct's bytes.
    void PrintTo (const PageCase& c, std::ostream* os)   { *os << c.name; }

    // Example: "SettingOpensSoftware" visits help and then manage, and the next setting click
    // lands on software (page 2), not on help. "VolumeFoundOnSetting" ends back on the preset page
    // with manage on, even though the firmware page was open.
    const PageCase pageCases[] = {
        { "AtStart",                {},                                     0, { manage, preset },    { preset, ir } },
        { "IRThenSettingThenManage", { ir, setting, manage },               0, { manage, preset },    { preset, ir } },
        { "SettingOpensSoftware",   { setting, help, manage, setting },     2, { setting, software }, { software, firmware, help } },
        { "SettingAgain",           { setting, firmware, setting },         2, { setting, software }, { software, firmware, help } },
        { "PageButtonAgain",        { ir, ir },                             1, { manage, ir },        { preset, ir } },
        { "VolumeFoundOnManage",    { ir, volumeFoundAgain },               1, { manage, ir },        { preset, ir } },
        { "VolumeFoundOnSetting",   { setting, firmware, volumeFoundAgain }, 0, { manage, preset },   { preset, ir } },
    };

    class ShellMainPage : public ShellClicks,
                          public ::testing::WithParamInterface<PageCase>
    {
    };
}

// Each case starts from a loaded working screen with no warning, then replays its steps.
TEST_P (ShellMainPage, ClickSequences)
{
    const auto& c = GetParam();
    connectAndLoad();
    auto& page = *main().manageView;

    // The order here must match the Step values manage through help (0 to 6), since a step indexes
    // this array.
    juce::Button* buttons[] = { page.manageTab.get(), page.settingTab.get(), page.presetButton.get(), page.irButton.get(),
                                page.softwareButton.get(), page.firmwareButton.get(), page.helpButton.get() };
    // The order here matches PageCase::page: preset 0, IR 1, software 2, firmware 3, help 4.
    juce::Component* pages[] = { &page.presetView, &page.diskView, &page.softwareView, &page.firmwareView, &page.helpView };

    for (auto step : c.steps)
    {
        // This step has no button. The volume is detached and attached again, which makes the
        // program load anew.
        if (step == volumeFoundAgain)
        {
            // The volume goes and comes back: a new load, and the working screen again.
            volume.detach (*session);
            volume.attach (*session);
            // The volume timer is ticked by hand so the program notices the volume without waiting
            // for real time.
            tickTimer (MainComponent::volumeTimerId);
            // Waiting until no store progress window is open makes sure the reload has finished
            // before the next click or check.
            ASSERT_TRUE (pumpMessagesUntil ([&] { return screen() == Screen::main && StoreProgressWindow::getNumOpen() == 0; }));
            continue;
        }

        // A case may only click buttons that are reachable at that point. The streamed step prints
        // the enum's number if this fails.
        ASSERT_TRUE (buttons[step]->isShowing()) << step;
        userInput::click (*buttons[step]);
        // Runs the messages queued by the click before the next step, so each step sees the
        // effects of the one before it.
        pumpPendingMessages();
    }

    // Exactly one of the five pages is visible: the one named by the case.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (pages[i]->isVisible(), i == c.page) << "page " << i;

    // Covers the seven buttons, manage (0) through help (6). volumeFoundAgain is left out because
    // it has no button.
    for (int b = manage; b <= help; ++b)
    {
        // Comparing an int against Step entries works because the unscoped enum converts to int.
        const auto listed = [&] (const std::vector<Step>& steps) { return std::find (steps.begin(), steps.end(), b) != steps.end(); };
        EXPECT_EQ (buttons[b]->getToggleState(), listed (c.on)) << "button " << b << " on";

        // Only the page buttons, preset onward, have their visibility checked. The two tabs are
        // checked for their toggle state alone.
        if (b >= preset)
        {
            EXPECT_EQ (buttons[b]->isVisible(), listed (c.shown)) << "button " << b << " shown";
        }
    }
}

// Names each instance after its case, such as ClickSequences/AtStart.
INSTANTIATE_TEST_SUITE_P (Cases, ShellMainPage, ::testing::ValuesIn (pageCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
namespace
{
    // none leaves "FirmwareDir" untouched. aFile points it at a written firmware file. movedAway
    // points it at a file inside a "gone" folder that is never created.
    enum class LastFolder { none, aFile, movedAway };
    enum class Answer { cancel, goodFile, missingFile, incompatibleFile };

    struct ChooserCase
    {
        const char* name;
        LastFolder lastFolder;          ///< what "FirmwareDir" holds before the click
        Answer answer;
        bool startsAtLastFile;          ///< else in the Documents folder
        // Whether the update button and the progress slider are visible once the answer has been
        // handled.
        bool button, slider;
        const char* alert;              ///< the alert's message, or empty
        bool storesPick;                ///< "FirmwareDir" holds the picked file afterwards
        bool updateStarts;              ///< the pedal is asked to start an update
    };

    void PrintTo (const ChooserCase& c, std::ostream* os)   { *os << c.name; }

    // Example: "IncompatibleFile" shows an alert but still stores the pick, and no update starts.
    // "MissingFile" shows a different alert and leaves the setting as it was. "LastFileMovedAway"
    // starts the chooser in Documents because the stored path no longer exists.
    const ChooserCase chooserCases[] = {
        { "Cancel",               LastFolder::none,      Answer::cancel,           false, true,  false, "",                                                      false, false },
        { "Pick",                 LastFolder::none,      Answer::goodFile,         false, false, true,  "",                                                      true,  true },
        { "PickFromTheLastFile",  LastFolder::aFile,     Answer::goodFile,         true,  false, true,  "",                                                      true,  true },
        { "MissingFile",          LastFolder::none,      Answer::missingFile,      false, true,  false, "Update error, please try again!",                       false, false },
        { "IncompatibleFile",     LastFolder::none,      Answer::incompatibleFile, false, true,  false, "The firmware file is not compatible with your device.", true,  false },
        { "LastFileMovedAway",    LastFolder::movedAway, Answer::cancel,           false, true,  false, "",                                                      false, false },
    };

    class ShellFirmwareButton : public ShellClicks,
                                public ::testing::WithParamInterface<ChooserCase>
    {
    };

    // Reads through a new properties object each call, the same way SetUp writes, so it reports
    // the stored value rather than one held by the test.
    juce::String firmwareDirSetting()
    {
        return createAppProperties()->getUserSettings()->getValue (SETTINGS_KEY_FIRMWARE_DIR);
    }
}

TEST_P (ShellFirmwareButton, ChooserAnswers)
{
    const auto& c = GetParam();

    // Stays empty for LastFolder::none. The final check then expects the setting to read as an
    // empty string.
    juce::String lastPath;

    if (c.lastFolder == LastFolder::aFile)
        lastPath = writeFirmwareFile (false, "last.bin").getFullPathName();
    else if (c.lastFolder == LastFolder::movedAway)
        lastPath = files.getFile().getChildFile ("gone").getChildFile ("old.bin").getFullPathName();

    // Skipped when empty, so the none case starts with no "FirmwareDir" value at all.
    if (lastPath.isNotEmpty())
    {
        const auto properties = createAppProperties();
        properties->getUserSettings()->setValue (SETTINGS_KEY_FIRMWARE_DIR, lastPath);
        properties->saveIfNeeded();
    }

    juce::File picked;

    // picked stays a default File on cancel. The missing file's path is built but never written to
    // disk.
    switch (c.answer)
    {
        case Answer::goodFile:         picked = writeFirmwareFile(); break;
        case Answer::incompatibleFile: picked = writeFirmwareFile (true, "other.bin"); break;
        case Answer::missingFile:      picked = files.getFile().getChildFile ("nowhere.bin"); break;
        case Answer::cancel:           break;
    }

    // Called only after the files and the setting exist, because the chooser request is made with
    // the state as it stands at the click.
    offerFirmwareButton();
    auto& view = main().connectedView;

    // The answer is queued before the click, so the chooser replies as soon as the request
    // arrives, without the test stepping in.
    if (c.answer == Answer::cancel)
        chooser->cancel();
    else
        chooser->pick ({ picked });

    userInput::click (view.updateButton);
    // Waits until one request has been recorded and nothing is left unanswered, which means the
    // answer has been delivered.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! chooser->getRequests().empty() && ! chooser->hasPending(); }));
    settle();

    const auto& request = chooser->getRequests().front();
    // With a stored file that still exists, the chooser opens on that very file. In every other
    // case it opens in the Documents folder.
    EXPECT_EQ (request.initialFileOrDirectory, c.startsAtLastFile ? juce::File (lastPath) : platform::getDocumentsFolder());
    EXPECT_TRUE (request.filePatterns.containsIgnoreCase ("*.bin")) << request.filePatterns;

    // Tests the first character, so an empty alert string in the table means no alert is expected.
    if (*c.alert != 0)
    {
        auto* alert = userInput::waitForAlert();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (userInput::getAlertTitle (*alert), "Update Firmware");
        EXPECT_EQ (getAlertMessage (*alert), c.alert);
    }
    else
    {
        EXPECT_EQ (userInput::findAlert(), nullptr);
    }

    EXPECT_EQ (view.updateButton.isVisible(), c.button);
    EXPECT_EQ (view.progressSlider.isVisible(), c.slider);
    // A stored pick is compared with the picked file's full path. Otherwise the setting must still
    // hold lastPath, which is empty for none.
    EXPECT_EQ (firmwareDirSetting(), c.storesPick ? picked.getFullPathName() : lastPath);
    // Counts only messages that start F0 7E 48, so the handshake and the polls do not count as
    // starting an update.
    EXPECT_EQ (firmwareMessagesReceived() > 0, c.updateStarts);
    // The update screen stays on in every case, whatever the answer was.
    EXPECT_EQ (screen(), Screen::connected);
}

INSTANTIATE_TEST_SUITE_P (Cases, ShellFirmwareButton, ::testing::ValuesIn (chooserCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (ShellClicks, OneFirmwareChooserAtATime)
{
    offerFirmwareButton();
    auto& view = main().connectedView;

    userInput::click (view.updateButton);
    // Nothing is scripted here, so the request stays pending until answerPending below.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return chooser->hasPending(); }));
    EXPECT_FALSE (view.updateButton.isVisible()) << "the button stays while its chooser is open";

    // A second click meanwhile (or the update screen offered again) opens no second chooser.
    view.startSelectFileForFirmwareUpdate();
    view.postCommandMessage (ConnectedView::offerUpdateCommand);
    pumpPendingMessages();
    EXPECT_EQ (chooser->getRequests().size(), 1u);
    EXPECT_FALSE (view.updateButton.isVisible());

    // Cancelling offers the button again; its next click opens the next chooser.
    chooser->answerPending ({});
    settle();
    EXPECT_TRUE (view.updateButton.isVisible());

    userInput::click (view.updateButton);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return chooser->hasPending(); }));
    EXPECT_EQ (chooser->getRequests().size(), 2u);

    // A real file this time, so the update begins and the slider takes the button's place.
    chooser->answerPending ({ writeFirmwareFile() });
    ASSERT_TRUE (pumpMessagesUntil ([&] { return firmwareMessagesReceived() > 0; }));
    settle();
    EXPECT_TRUE (view.progressSlider.isVisible());
    EXPECT_FALSE (view.updateButton.isVisible());
    EXPECT_FALSE (chooser->hasPending());
}

TEST_F (ShellClicks, APickAfterThePedalLeftUpdateModeStartsNothing)
{
    offerFirmwareButton();
    auto& view = main().connectedView;

    userInput::click (view.updateButton);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return chooser->hasPending(); }));

    // The pedal leaves while its chooser is still open. The program returns to the waiting screen
    // before the answer arrives.
    pedal->unplug();
    rig->tick();
    settle();
    ASSERT_EQ (screen(), Screen::waiting);

    // The late pick must send nothing, leave the manager with no update running, and raise no
    // alert.
    chooser->answerPending ({ writeFirmwareFile() });
    settle();
    EXPECT_EQ (firmwareMessagesReceived(), 0);
    EXPECT_FALSE (FirmwareManager::getInstance()->updateRunning);
    EXPECT_EQ (userInput::findAlert(), nullptr);
}

//==============================================================================
namespace
{
    /** Every shown child inside its parent, and no two shown siblings over each other (except
        the pairs given). */
    void checkChildren (juce::Component& parent, const std::vector<std::pair<juce::Component*, juce::Component*>>& allowedOverlaps,
                        const juce::String& where)
    {
        // Components that are hidden or have empty bounds are ignored, so zero-size placeholders
        // never count as overlapping.
        std::vector<juce::Component*> shown;

        for (auto* child : parent.getChildren())
            if (child->isVisible() && ! child->getBounds().isEmpty())
                shown.push_back (child);

        for (auto* child : shown)
            EXPECT_TRUE (parent.getLocalBounds().contains (child->getBounds()))
                << where << ": " << child->getName() << " " << child->getBounds().toString() << " outside " << parent.getLocalBounds().toString();

        // The j > i loop checks each unordered pair once.
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
            {
                const auto allowed = std::any_of (allowedOverlaps.begin(), allowedOverlaps.end(), [&] (auto& p)
                {
                    // An allowed pair matches in either order.
                    return (p.first == shown[i] && p.second == shown[j]) || (p.first == shown[j] && p.second == shown[i]);
                });

                if (! allowed)
                {
                    EXPECT_FALSE (shown[i]->getBounds().intersects (shown[j]->getBounds()))
                        << where << ": " << shown[i]->getName() << " " << shown[i]->getBounds().toString()
                        << " over " << shown[j]->getName() << " " << shown[j]->getBounds().toString();
                }
            }
    }

    struct Size { int width, height; };

    void PrintTo (const Size& s, std::ostream* os)   { *os << s.width << "x" << s.height; }

    class ShellLayout : public ShellClicks,
                        public ::testing::WithParamInterface<Size>
    {
    protected:
        // The main component's bounds must then equal the requested window size exactly, which
        // these asserts enforce.
        void resizeTo (Size size)
        {
            app->mainWindow->setSize (size.width, size.height);

            // The screens take their bounds when the main component paints.
            main().createComponentSnapshot (main().getLocalBounds());
            ASSERT_EQ (main().getBounds().getWidth(), size.width);
            ASSERT_EQ (main().getBounds().getHeight(), size.height);
        }
    };
}

TEST_P (ShellLayout, NothingOverlapsOrLeavesTheWindow)
{
    const auto size = GetParam();
    auto& m = main();

    // The waiting screen.
    resizeTo (size);
    // The waiting screen fills the whole main component.
    EXPECT_EQ (m.disconnectedView.getBounds(), m.getLocalBounds());

    // The working screen, on each of its five pages.
    connectAndLoad();
    // Resized again after loading, because the working screen takes its bounds only when the main
    // component paints.
    resizeTo (size);
    auto& page = *m.manageView;
    EXPECT_EQ (page.getBounds(), m.getLocalBounds());

    // The capacity labels' boxes reach under the bar; their one line of text sits below it.
    const std::vector<std::pair<juce::Component*, juce::Component*>> capacity {
        { &page.capacityBar, &page.capacityTitle }, { &page.capacityBar, &page.capacityText } };

    // The text's top edge is the centre minus half the font height, rounded up, and it must not be
    // above the bar. Example: centre 120 with a 15 px font gives 120 - 8 = 112, which must be at
    // least the bar's bottom.
    for (auto* label : { &page.capacityTitle, &page.capacityText })
        EXPECT_GE (label->getBounds().getCentreY() - (int) std::ceil (label->getFont().getHeight() / 2.0f), page.capacityBar.getBottom());

    for (auto* button : { page.presetButton.get(), page.irButton.get(), page.softwareButton.get(), page.firmwareButton.get(), page.helpButton.get() })
    {
        // A hidden page button is first made reachable through its tab: preset and IR sit under
        // manage, the rest under setting.
        if (! button->isShowing())
            userInput::click (button == page.presetButton.get() || button == page.irButton.get() ? *page.manageTab : *page.settingTab);

        userInput::click (*button);
        pumpPendingMessages();
        // The failure label reads, for example, "970x700 " followed by the button's text.
        checkChildren (page, capacity, juce::String (size.width) + "x" + juce::String (size.height) + " " + button->getButtonText());
    }

    // The update screen: the button and the bar in one place of the centred design.
    m.connectedView.setVisible (true);
    // Hidden so that the screen helper and the layout see the update screen as the only one shown.
    m.manageView->setVisible (false);
    auto& view = m.connectedView;
    // Offsets that centre a 970 by 660 design. At 970x700 they are 0 and 20. At 971x701 integer
    // division also gives 0 and 20. At 1280x800 they are 155 and 70, so the button is expected at
    // (530, 566).
    const auto ox = (size.width - 970) / 2, oy = (size.height - 660) / 2;
    EXPECT_EQ (view.updateButton.getBounds(), juce::Rectangle<int> (ox + 375, oy + 496, 220, 36));
    // The slider takes the button's place, so both share a top-left corner.
    EXPECT_EQ (view.progressSlider.getPosition(), view.updateButton.getPosition());

    // The casts give the initializer list a single element type.
    for (auto* child : { (juce::Component*) &view.updateButton, (juce::Component*) &view.progressSlider })
        EXPECT_TRUE (view.getLocalBounds().contains (child->getBounds())) << child->getBounds().toString();
}

// The three sizes are exactly the design width, one pixel more to test odd halving, and a larger
// window.
INSTANTIATE_TEST_SUITE_P (Sizes, ShellLayout, ::testing::Values (Size { 970, 700 }, Size { 971, 701 }, Size { 1280, 800 }),
                          [] (const auto& info) { return std::to_string (info.param.width) + "x" + std::to_string (info.param.height); });
