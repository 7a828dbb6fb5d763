// The firmware page's "Save Backup", "Load Backup" and "Check update", clicked as a user would.
// Real windows: run under Xvfb (the test command does). Skipped without a display.

#include "maintenance/DeviceBackup.h"
#include "maintenance/MaintenancePagesFixture.h"
#include "maintenance/MVFirmwareView.h"
#include "support/FolderSnapshot.h"
#include "support/UserInput.h"

namespace
{
    // Builds on MaintenancePagesTest, which supplies the pedal volume, the local server, the
    // recorded page opener and the quit counter. This fixture adds a known pedal state and the
    // firmware page in a window of its own.
    struct MVFirmwareViewActionsTest : public MaintenancePagesTest
    {
        void SetUp() override
        {
            MaintenancePagesTest::SetUp();

            // GTEST_SKIP in the base SetUp only returns from that method, so without this check
            // the code below would use a volume that was never made.
            if (IsSkipped())
                return;

            // Two IRs, a selector entry and a favourites file give the backup several kinds of
            // file, so the later snapshot comparison covers each kind.
            volume->addIR ("Hall", 2, 0.2, 1);
            volume->addIR ("Room", 1, 0.2, 2);
            volume->writeSelector (0, 1);
            volume->getSysFile ("FavIR.bin").replaceWithText ("favourites");

            page = std::make_unique<MVFirmwareView>();
            page->setBounds (100, 100, 750, 620);
            page->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            page->setVisible (true);
            // Clicks and alerts need the page's window on screen, so nothing goes on until it is
            // showing.
            ASSERT_TRUE (pumpMessagesUntil ([this] { return page->isShowing(); }));
        }

        void TearDown() override
        {
            // The page is destroyed before the base fixture removes the volume and resets the
            // stores.
            page.reset();
            MaintenancePagesTest::TearDown();
        }

        std::unique_ptr<MVFirmwareView> page;
    };
}

TEST_F (MVFirmwareViewActionsTest, SaveBackupThenLoadBackupPutsEveryFileBackAndQuits)
{
    // The base SetUp deleted the backup folders, so there is nothing to load yet.
    EXPECT_FALSE (page->loadBackupButton->isEnabled()) << "no backup yet";

    const auto chosen = volume->getRoot().getChildFile ("chosen.bin");
    chosen.replaceWithText ("x");
    // The file is chosen without notification, so a later step can check that a successful save
    // empties the chooser.
    page->firmwareFileChooser.setCurrentFile (chosen, false, juce::dontSendNotification);

    // This is taken before the save, so after the restore the whole volume must match it exactly.
    const auto before = snapshotFolder (volume->getRoot());

    // The time is read before the click, so backupDatesSince accepts either day if the save runs
    // across midnight.
    const auto started = juce::Time::getCurrentTime();
    userInput::click (*page->saveBackupButton);
    auto alert = waitForAlert();
    EXPECT_EQ (alert.title, "Save Backup");
    // The first alert only asks for confirmation; the save runs after OK, and the result comes in
    // a second alert.
    press (alert, "OK");

    alert = waitForAlert();
    EXPECT_EQ (alert.message, "Save the backup successfully.");
    EXPECT_TRUE (backupDatesSince (started).contains (page->backupTimeText)) << page->backupTimeText;
    // The pattern in pieces: a question mark pair before a slash reads as a trigraph.
    EXPECT_TRUE (page->backupTimeText.matchesWildcard ("????" "/??" "/??", false));
    EXPECT_TRUE (page->loadBackupButton->isEnabled());
    EXPECT_TRUE (page->firmwareFileChooser.getCurrentFileText().isEmpty()) << "the chooser is cleared";
    press (alert, "OK");

    // The pedal changes; the backup puts it back byte for byte, without what it lacks.
    volume->getIRFolder().getChildFile ("Room.hrir").deleteFile();
    volume->addIR ("Plate", 2, 0.1, 3);
    // Changing the selector alters a file's bytes, not just which files are present.
    volume->writeSelector (1, 0);

    userInput::click (*page->loadBackupButton);
    alert = waitForAlert();
    EXPECT_EQ (alert.title, "Load Backup");
    press (alert, "OK");

    alert = waitForAlert();
    EXPECT_EQ (alert.message, "Loading the backup is complete. Please restart the program.");
    // An empty difference means every file is back with its old bytes and the added Plate IR is
    // gone.
    EXPECT_EQ (describeDifference (before, snapshotFolder (volume->getRoot())), "");
    // The quit is requested only once the success alert is dismissed, not when it appears.
    EXPECT_EQ (quitRequests, 0);
    press (alert, "OK");
    EXPECT_EQ (quitRequests, 1);
}

TEST_F (MVFirmwareViewActionsTest, CheckUpdateAnnouncesTheNewerFirmware)
{
    // The alert must name 1.2.10, so the newer record wins even though "1.2.9" sorts after
    // "1.2.10" as text.
    VersionsManager::getInstance()->setDeviceFirmwareText ("V 1.2.3");
    server.setReply (versionPath(), LocalHttpServer::Reply::text (R"({"code":200,"data":[{"version":"1.0.1","fmwr_ver":"1.2.10"},{"version":"1.0.0","fmwr_ver":"1.2.9"}]})"));

    userInput::click (page->checkUpdateButton);
    const auto alert = waitForAlert();
    EXPECT_EQ (alert.title, "Firmware Update");
    EXPECT_EQ (alert.message, "New firmware version (V1.2.10) detected. Download now?");
    press (alert, "Download Now");
    // The fixture's page opener records the address instead of opening a browser.
    ASSERT_EQ (openedPages.size(), 1);
    EXPECT_EQ (openedPages[0], server.getBaseAddress() + "/support/2");

    // The mark is set while painting, so a repaint is requested and messages are pumped until it
    // has happened.
    page->repaint();
    pumpMessagesUntil ([this] { return page->checkUpdateButton.showNewMark; });
    EXPECT_TRUE (page->checkUpdateButton.showNewMark);
}
