#pragma once

#include "core/AppConstants.h"
#include "core/AppProperties.h"
#include "core/QuitRequest.h"
#include "maintenance/DeviceBackup.h"
#include "maintenance/MaintenanceFolders.h"
#include "maintenance/VersionReply.h"
#include "maintenance/VersionsManager.h"
#include "maintenance/WebLinks.h"
#include "platform/FreeSpace.h"
#include "stores/DeviceFiles.h"
#include "support/LocalHttpServer.h"
#include "support/LongWebRequests.h"
#include "support/MessagePump.h"
#include "support/PedalVolume.h"
#include "support/StoresReset.h"
#include "ui/MVAlertWindowLookAndFeel.h"

#include <gtest/gtest.h>

/**
    Maintenance pages under Xvfb: a pedal volume, the web on a local server (every address of
    the settings points at it), the page opener and the quit request recorded, and no backup or
    factory data left from an earlier case.
*/
class MaintenancePagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";

        resetStoresForTesting();
        clearMaintenanceFolders();
        VersionsManager::getInstance()->clear();

        volume = std::make_unique<PedalVolume>();
        volume->makeCurrent();

        auto settings = createAppProperties();
        for (const auto& key : { SETTINGS_KEY_WEB_SITE_ADDRESS, SETTINGS_KEY_VERSION_API_ADDRESS, SETTINGS_KEY_FILE_SERVER_ADDRESS })
            settings->getUserSettings()->setValue (key, server.getBaseAddress());

        WebLinks::setPageOpenerForTesting ([this] (const juce::URL& url) { openedPages.add (url.toString (true)); });
        setQuitRequestForTesting ([this] { ++quitRequests; });
    }

    void TearDown() override
    {
        closeAlerts();

        WebLinks::setPageOpenerForTesting ({});
        setQuitRequestForTesting ({});
        DeviceFiles::setWriteLimitForTesting (-1);
        FreeSpace::setForTesting (-1);

        auto settings = createAppProperties();
        for (const auto& key : { SETTINGS_KEY_WEB_SITE_ADDRESS, SETTINGS_KEY_VERSION_API_ADDRESS, SETTINGS_KEY_FILE_SERVER_ADDRESS,
                                 SETTINGS_KEY_FONT_SIZE, SETTINGS_KEY_LANGUAGE })
            settings->getUserSettings()->removeValue (key);

        VersionsManager::getInstance()->clear();
        clearMaintenanceFolders();
        volume.reset();
        resetStoresForTesting();
    }

    static void clearMaintenanceFolders()
    {
        MaintenanceFolders::getBackupFolder().getParentDirectory().deleteRecursively();
        MaintenanceFolders::getFactoryDataFolder().getParentDirectory().deleteRecursively();
    }

    static void closeAlerts()
    {
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
        {
            modal->exitModalState (-1);
            pumpPendingMessages();
        }
    }

    //==============================================================================
    struct Alert
    {
        juce::AlertWindow* window = nullptr;
        juce::String title, message;
        juce::StringArray buttons;

        explicit operator bool() const   { return window != nullptr; }
    };

    /** Waits for a message box with buttons (not a progress window) and describes it. */
    static Alert waitForAlert()
    {
        Alert alert;
        pumpMessagesUntil ([&]
        {
            alert.window = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
            return alert.window != nullptr && alert.window->getNumButtons() > 0;
        });

        if (alert.window == nullptr || alert.window->getNumButtons() == 0)
            return {};

        if (auto* look = dynamic_cast<MVAlertWindowLookAndFeel*> (&alert.window->getLookAndFeel()))
            alert.title = look->title;

        alert.message = alert.window->getDescription();   // the program's alerts describe themselves by their message

        for (auto* child : alert.window->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                alert.buttons.add (button->getButtonText());

        return alert;
    }

    /** Presses the alert's button and waits for the alert to go. */
    static void press (const Alert& alert, const juce::String& buttonText)
    {
        ASSERT_TRUE (alert) << "no alert to press " << buttonText;
        const juce::Component::SafePointer<juce::Component> watch (alert.window);

        for (auto* child : alert.window->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                if (button->getButtonText() == buttonText)
                {
                    button->triggerClick();
                    EXPECT_TRUE (pumpMessagesUntil ([&] { return watch == nullptr; })) << "the alert stayed after " << buttonText;
                    return;
                }

        FAIL() << "no button " << buttonText;
    }

    /** Waits until no progress window or alert is open. */
    static bool waitUntilNothingIsOpen()
    {
        return pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
    }

    /** The dates a backup begun at `started` may carry: a run across midnight gives either day. */
    static juce::StringArray backupDatesSince (juce::Time started)
    {
        juce::StringArray dates { DeviceBackup::formatBackupDate (started) };
        dates.addIfNotAlreadyThere (DeviceBackup::formatBackupDate (juce::Time::getCurrentTime()));
        return dates;
    }

    juce::String versionPath() const   { return juce::String (VersionReply::requestPath).upToFirstOccurrenceOf ("?", false, false); }

    // A request ends by its reply (one the test holds, until it lets it go), a stopped server or
    // a cancel: never by a time limit that a loaded machine could outlast before the test acts.
    const LongWebRequests longRequests;
    LocalHttpServer server;
    std::unique_ptr<PedalVolume> volume;
    juce::StringArray openedPages;
    int quitRequests = 0;
};
