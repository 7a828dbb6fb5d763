// Real windows: run under Xvfb (the test command does). Skipped without a display.

#include "maintenance/CheckUpdate.h"
#include "maintenance/MaintenancePagesFixture.h"
#include "maintenance/MVSoftwareView.h"
#include "support/UnsavableSettings.h"

namespace
{
    // Runs update checks against the pages fixture's local server; reply sets the body that every
    // later check gets at versionPath().
    struct CheckUpdateTest : public MaintenancePagesTest
    {
        void reply (const juce::String& body)
        {
            server.setReply (versionPath(), LocalHttpServer::Reply::text (body));
        }
    };
}

TEST_F (CheckUpdateTest, EachAnswerAndItsDownloadPage)
{
    // One check and its expected alert. The software flag chooses the software or the firmware
    // check, deviceFirmware is the version text set as the device's (empty for none), and body is
    // the server's JSON answer.
    struct Case
    {
        const char* name;
        bool software;
        const char* deviceFirmware;
        const char* body;
        const char* title;
        const char* message;
        const char* openedPath;   // after "Download Now"; null: no download offered
    };

    // A newer entry offers Download Now, which opens /support/3 for software and /support/2 for
    // firmware. Otherwise the alert says the version is the latest. With no device firmware text,
    // the firmware check answers latest whatever the reply lists. The 1.0.10 case checks that the
    // version is shown exactly as the reply gives it.
    const Case cases[] =
    {
        { "latest software", true, "", R"({"code":200,"data":[{"version":"1.0.2"},{"version":"1.1"}]})",
          "Software Update", "This is the latest version", nullptr },
        { "new software", true, "", R"({"code":200,"data":[{"version":"1.0.3"}]})",
          "Software Update", "New software version (V1.0.3) detected. Download now?", "/support/3" },
        { "1.0.10 named 1.0.10", true, "", R"({"code":200,"data":[{"version":"1.0.10"},{"version":"1.0.9"}]})",
          "Software Update", "New software version (V1.0.10) detected. Download now?", "/support/3" },
        { "firmware without the pedal's version", false, "", R"({"code":200,"data":[{"fmwr_ver":"9.9.9"}]})",
          "Firmware Update", "This is the latest version", nullptr },
        { "new firmware", false, "V 1.2.3", R"({"code":200,"data":[{"version":"1","fmwr_ver":"1.2.4"},{"version":"2","fmwr_ver":"1.3"}]})",
          "Firmware Update", "New firmware version (V1.2.4) detected. Download now?", "/support/2" },
        { "latest firmware", false, "V 1.2.3", R"({"code":200,"data":[{"fmwr_ver":"1.3"}]})",
          "Firmware Update", "This is the latest version", nullptr },
    };

    for (const auto& c : cases)
    {
        // The versions store, the opened pages and the reply are all reset for each case, so one
        // case's device text or opened page cannot carry into the next. This also means the single
        // opened page counted below is this case's own.
        VersionsManager::getInstance()->clear();
        VersionsManager::getInstance()->setDeviceFirmwareText (c.deviceFirmware);
        openedPages.clear();
        reply (c.body);

        {
            // The check lives in its own block so it is destroyed before the next case starts
            // another.
            CheckUpdate check (c.software);
            check.start();

            const auto alert = waitForAlert();
            // Without an alert there is nothing to compare or press, so the case stops here.
            ASSERT_TRUE (alert) << c.name;
            EXPECT_EQ (alert.title, c.title) << c.name;
            EXPECT_EQ (alert.message, c.message) << c.name;

            if (c.openedPath != nullptr)
            {
                EXPECT_EQ (alert.buttons, juce::StringArray ("Cancel", "Download Now")) << c.name;
                press (alert, "Download Now");
                ASSERT_EQ (openedPages.size(), 1) << c.name;
                EXPECT_EQ (openedPages[0], server.getBaseAddress() + c.openedPath) << c.name;
            }
            else
            {
                EXPECT_EQ (alert.buttons, juce::StringArray ("OK")) << c.name;
                press (alert, "OK");
                EXPECT_TRUE (openedPages.isEmpty()) << c.name;
            }
        }
    }
}

TEST_F (CheckUpdateTest, CancelOpensNothingAndAFailedCheckShowsNothing)
{
    reply (R"({"code":200,"data":[{"version":"2.0.0"}]})");
    CheckUpdate check (true);
    check.start();
    press (waitForAlert(), "Cancel");
    EXPECT_TRUE (openedPages.isEmpty());

    // The same check object is started a second time, after its first check ended. A reply that is
    // not JSON ends the check without any alert: once the pending messages are handled, no modal
    // component remains.
    reply ("<html>maintenance</html>");
    check.start();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! check.isChecking(); }));
    pumpPendingMessages();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (CheckUpdateTest, ASecondClickWhileACheckRunsIsIgnoredAndThePageGoesAtOnce)
{
    // The reply is held until the test lets it go: the fixture's requests may take minutes.
    auto latest = LocalHttpServer::Reply::text (R"({"code":200,"data":[{"version":"1.0.2"}]})");
    latest.padsWhileHeld = true;
    server.setReply (versionPath(), latest);
    // holdReplies keeps the answer back until it is released, so the first check is certain to
    // still be running when the second click comes.
    server.holdReplies (true);

    {
        MVSoftwareView page;
        page.setSize (750, 420);
        page.checkUpdateButton.triggerClick();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return server.getNumRequests() == 1; }));

        // A click while a check runs must make no second request; the first check keeps running.
        page.checkUpdateButton.triggerClick();
        pumpPendingMessages();
        EXPECT_TRUE (page.checkUpdate.isChecking());

        // The reply comes and the check answers. Once no check runs, a second one would have
        // made its request: there is none.
        server.holdReplies (false);
        press (waitForAlert(), "OK");
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! page.checkUpdate.isChecking(); }));
        EXPECT_EQ (server.getNumRequests(), 1) << "the second click started a check";
        closeAlerts();

        // A check whose reply never comes: the page goes while it runs.
        auto stalled = LocalHttpServer::Reply::text ("");
        // A stalled reply never answers, so the check is still running when the block ends and the
        // page is destroyed along with it.
        stalled.stalls = true;
        server.setReply (versionPath(), stalled);
        page.checkUpdateButton.triggerClick();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return server.getNumRequests() == 2; }));
        EXPECT_TRUE (page.checkUpdate.isChecking());
    }

    // After the page goes, no further request is made and no alert is left open.
    EXPECT_EQ (server.getNumRequests(), 2);
    pumpPendingMessages();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (CheckUpdateTest, TheSoftwarePagesButtonShowsTheAlertAndItsMark)
{
    reply (R"({"code":200,"data":[{"version":"1.0.3"}]})");

    MVSoftwareView page;
    page.setSize (750, 420);
    // Paints the page once before checking. The new-version mark is off until a check finds a
    // newer version, and it stays on after that alert is cancelled.
    page.createComponentSnapshot (page.getLocalBounds());
    EXPECT_FALSE (page.checkUpdateButton.showNewMark);

    page.checkUpdateButton.triggerClick();
    const auto alert = waitForAlert();
    EXPECT_EQ (alert.message, "New software version (V1.0.3) detected. Download now?");
    press (alert, "Cancel");

    page.createComponentSnapshot (page.getLocalBounds());
    EXPECT_TRUE (page.checkUpdateButton.showNewMark);
}

TEST_F (CheckUpdateTest, FontSizeAndLanguageAreStoredForTheNextStart)
{
    auto settings = createAppProperties();
    // Stored values count from 0 while the boxes' ids count from 1. A stored font size of 1
    // selects id 2, and choosing id 3 stores 2. For language, en is id 2 and id 1 stores cn.
    settings->getUserSettings()->setValue (SETTINGS_KEY_FONT_SIZE, "1");
    settings->getUserSettings()->setValue (SETTINGS_KEY_LANGUAGE, "en");

    MVSoftwareView page;
    EXPECT_EQ (page.fontSizeBox.getSelectedId(), 2);
    EXPECT_EQ (page.languageBox.getSelectedId(), 2);

    page.fontSizeBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (settings->getUserSettings()->getValue (SETTINGS_KEY_FONT_SIZE), "2");
    // The settings file on disk must already hold the new value before any alert is answered.
    EXPECT_TRUE (AppProperties::getSettingsFile().loadFileAsString().contains ("\"2\"")) << "saved at once";

    auto alert = waitForAlert();
    EXPECT_EQ (alert.title, "Font size");
    EXPECT_EQ (alert.message, "Please restart this app to change Font Size.");
    press (alert, "OK");

    page.languageBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (settings->getUserSettings()->getValue (SETTINGS_KEY_LANGUAGE), "cn");
    alert = waitForAlert();
    EXPECT_EQ (alert.title, "Software language");
    EXPECT_EQ (alert.message, "Please restart this app to change language.");
    press (alert, "OK");
}

TEST_F (CheckUpdateTest, FontSizeOutsideTheListSelectsNothing)
{
    // Numbers outside the list select nothing (id 0), while a text that is not a number selects id
    // 1.
    for (const auto* stored : { "3", "-1", "abc" })
    {
        createAppProperties()->getUserSettings()->setValue (SETTINGS_KEY_FONT_SIZE, stored);
        MVSoftwareView page;
        EXPECT_EQ (page.fontSizeBox.getSelectedId(), juce::String (stored) == "abc" ? 1 : 0) << stored;
    }
}

TEST_F (CheckUpdateTest, ChoosingTheLanguageAlreadySetStoresItAgain)
{
    createAppProperties()->getUserSettings()->setValue (SETTINGS_KEY_LANGUAGE, "en");

    MVSoftwareView page;
    page.setBounds (100, 100, 750, 420);
    // The page is put on the desktop as a real window so its language box can open a popup menu.
    page.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    page.setVisible (true);
    EXPECT_EQ (page.languageBox.getSelectedId(), 2);

    // The value goes behind the page's back: only a second store brings it back.
    createAppProperties()->getUserSettings()->removeValue (SETTINGS_KEY_LANGUAGE);

    // Without a window manager nothing makes the window active, and JUCE closes a menu at once
    // while no window of the process is.
    page.getPeer()->grabFocus();
    ASSERT_TRUE (pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }));

    // Escape runs first and return second. The removed value must still be absent after escape,
    // and only return stores en again.
    for (const auto& dismiss : { true, false })
    {
        page.languageBox.showPopup();
        juce::Component* menu = nullptr;
        ASSERT_TRUE (pumpMessagesUntil ([&] { menu = juce::Component::getCurrentlyModalComponent(); return menu != nullptr; }));

        // The menu opens on the selected item: return chooses it again, escape chooses nothing.
        menu->keyPressed (juce::KeyPress (dismiss ? juce::KeyPress::escapeKey : juce::KeyPress::returnKey));

        if (dismiss)
        {
            ASSERT_TRUE (waitUntilNothingIsOpen());
            EXPECT_TRUE (pumpMessagesUntil ([&] { return page.languageBox.getSelectedId() == 2; })) << "a dismissed menu keeps the selection";
            EXPECT_FALSE (createAppProperties()->getUserSettings()->containsKey (SETTINGS_KEY_LANGUAGE)) << "and stores nothing";
        }
        else
        {
            const auto alert = waitForAlert();
            EXPECT_EQ (alert.message, "Please restart this app to change language.");
            // Return chooses en, which is already selected. The value is stored again even though
            // the selection does not change.
            EXPECT_EQ (createAppProperties()->getUserSettings()->getValue (SETTINGS_KEY_LANGUAGE), "en");
            EXPECT_EQ (page.languageBox.getSelectedId(), 2);
            press (alert, "OK");
        }
    }
}

TEST_F (CheckUpdateTest, AChoiceThatCannotBeSavedSaysSo)
{
    const UnsavableSettings unsavable;
    // The test goes on only once the settings are in place as unsavable, so that the alerts below
    // come from a failed save.
    ASSERT_TRUE (unsavable.isInPlace());
    const auto& file = unsavable.getFile();

    MVSoftwareView page;

    // Each choice changes the box's selection: font size to id 3, and language to whichever of ids
    // 1 and 2 is not selected. A change is therefore always made.
    for (auto choose : std::initializer_list<std::function<void()>> {
             [&] { page.fontSizeBox.setSelectedId (3, juce::sendNotificationSync); },
             [&] { page.languageBox.setSelectedId (page.languageBox.getSelectedId() == 1 ? 2 : 1, juce::sendNotificationSync); } })
    {
        choose();

        // The choice's own "restart" alert and the one that says it was not saved, in either order.
        juce::StringArray titles, messages;

        // Each alert is read and closed with OK before the next one is awaited.
        for (int i = 0; i < 2; ++i)
        {
            auto alert = waitForAlert();
            ASSERT_TRUE (alert);
            titles.add (alert.title);
            messages.add (alert.message);
            press (alert, "OK");
        }

        // The failed-save alert is the one titled Settings, and it must name the settings file's
        // full path.
        const auto index = titles.indexOf ("Settings");
        ASSERT_GE (index, 0) << titles.joinIntoString (", ").toStdString();
        EXPECT_TRUE (messages[index].startsWith ("Your choice could not be saved")) << messages[index];
        EXPECT_TRUE (messages[index].contains (file.getFullPathName())) << messages[index];
    }
}
