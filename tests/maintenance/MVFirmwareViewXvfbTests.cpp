// Real windows: run under Xvfb (the test command does). Skipped without a display.

#include "core/ConstVar.h"
#include "link/FirmwareManager.h"
#include "link/MIDIManager.h"
#include "maintenance/MaintenanceFolders.h"
#include "maintenance/MVFirmwareView.h"
#include "maintenance/VersionsManager.h"
#include "support/AlertText.h"
#include "support/FirmwareFileBuilder.h"
#include "support/LinkTestRig.h"
#include "support/MessagePump.h"
#include "support/PedalVolume.h"
#include "support/SimulatedPedal.h"
#include "support/SimulatedPedalFirmware.h"
#include "support/StoresReset.h"
#include "support/TemporaryFolder.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

namespace
{
    // Unlike MaintenancePagesTest, this fixture makes no pedal volume or web server. Each test
    // builds the link rig and volume it needs, and the fixture only clears the stores, the backup
    // folders and the chosen firmware path before and after each test.
    struct MVFirmwareViewTest : public ::testing::Test
    {
        void SetUp() override
        {
            // GTEST_SKIP in SetUp skips the body, but TearDown still runs, and it copes with a
            // view that was never made.
            if (! hasDisplay())
                GTEST_SKIP() << "needs a display (run under xvfb-run)";

            resetStoresForTesting();
            MaintenanceFolders::getBackupFolder().getParentDirectory().deleteRecursively();
            // The FirmwareManager singleton outlives each test, so a path chosen in one test would
            // otherwise show in the next.
            FirmwareManager::getInstance()->clearFirmwarePath();
        }

        void TearDown() override
        {
            // Alerts left open by a failed expectation are dismissed one at a time, with messages
            // pumped so each closes before the next check.
            while (auto* modal = juce::Component::getCurrentlyModalComponent())
            {
                modal->exitModalState (-1);
                pumpPendingMessages();
            }

            view.reset();
            pumpPendingMessages();

            // A test that never touched the manager is not made to create it just to clear it.
            if (auto* hub = FirmwareManager::getInstanceWithoutCreating())
                hub->clearFirmwarePath();

            MaintenanceFolders::getBackupFolder().getParentDirectory().deleteRecursively();
            resetStoresForTesting();
        }

        /** The page in a window of its own. */
        void showView()
        {
            view = std::make_unique<MVFirmwareView>();
            view->setSize (770, 600);
            view->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            view->setVisible (true);
            ASSERT_TRUE (pumpMessagesUntil ([this] { return view->isShowing(); }));
        }

        /** Chooses the file as the file box does when the user picks it. */
        void choose (const juce::File& file)
        {
            // With sendNotificationSync the view handles the choice before this returns, so
            // results can be checked at once without pumping.
            view->firmwareFileChooser.setCurrentFile (file, false, juce::sendNotificationSync);
        }

        /** Expects one alert with this title and message and closes it. */
        void expectAlert (const juce::String& title, const juce::String& message)
        {
            auto* alert = userInput::waitForAlert();
            // An ASSERT in this void helper only returns from the helper; the failure is recorded
            // and the test goes on.
            ASSERT_NE (alert, nullptr) << message;
            EXPECT_EQ (userInput::getAlertTitle (*alert), title);
            EXPECT_EQ (getAlertMessage (*alert), message);
            EXPECT_TRUE (userInput::pressAlertButton (*alert, "OK"));
            // Waiting until nothing is modal stops the next alert wait from finding this closing
            // one.
            userInput::waitUntilNothingModal();
        }

        void expectNoAlert()
        {
            // Pumping first lets an alert that was posted asynchronously appear before the check
            // that none did.
            pumpPendingMessages();
            EXPECT_EQ (userInput::findAlert(), nullptr);
        }

        juce::File write (const FirmwareFileBuilder& builder, const juce::String& name = "update.bin")
        {
            return builder.writeTo (folder.getFile().getChildFile (name));
        }

        TemporaryFolder folder;
        std::unique_ptr<MVFirmwareView> view;
    };

    /** The link with the simulated pedal connected in normal mode. */
    struct ConnectedPedal
    {
        ConnectedPedal()
        {
            // The tick, the state request and the delayed calls get the pedal queried. Waiting for
            // at least two messages and for idle, then clearing, leaves an empty record, so tests
            // can show that nothing more was sent.
            rig.tick();
            MIDIManager::getInstance()->sendDeviceState();
            rig.clock.runDelayedCalls();
            EXPECT_TRUE (rig.waitFor ([this] { return pedal.getReceived().size() >= 2 && pedal.isIdle(); })) << "the pedal was not asked for its state";
            pedal.clearReceived();
        }

        LinkTestRig rig;
        // Members are built in declaration order, and each one here needs the one before it: the
        // pedal uses the rig's ports and the firmware uses the pedal.
        SimulatedPedal pedal { rig.ports };
        SimulatedPedalFirmware firmware { pedal };
    };
}

TEST_F (MVFirmwareViewTest, ChosenFileShowsItsVersion)
{
    const LinkTestRig rig;
    showView();

    // The cases show how flags and tag make the text: flags 0 gives two parts and flags 1 gives
    // three, with the tag's first byte as the leading letter. For example, V123 with flags 0 gives
    // "V 1.2".
    struct Case { juce::uint8 flags; std::array<juce::uint8, 4> tag; const char* text; };

    for (auto& c : { Case { 0, { 'V', '1', '2', '3' }, "V 1.2" }, Case { 1, { 'V', '1', '2', '3' }, "V 1.2.3" },
                     Case { 1, { 'B', '4', '0', '9' }, "B 4.0.9" } })
    {
        auto builder = FirmwareFileBuilder::withSections (10, 0, 0, 0);
        builder.flags = c.flags;
        builder.tag = c.tag;
        // The name is the expected text without spaces and dots, so "V 1.2.3" becomes V123.BIN and
        // each case writes a different file.
        const auto file = write (builder, juce::String (c.text).removeCharacters (" .") + ".BIN");

        choose (file);
        expectNoAlert();
        EXPECT_EQ (view->selectedFirmwareText, c.text);
        EXPECT_EQ (FirmwareManager::getInstance()->getFirmwarePath(), file.getFullPathName());
        EXPECT_TRUE (FirmwareManager::getInstance()->firmwareFileChosen.load());
    }
}

TEST_F (MVFirmwareViewTest, WrongFilesChangeNothing)
{
    const LinkTestRig rig;
    showView();

    const auto good = write (FirmwareFileBuilder::withSections (10, 0, 0, 0));
    choose (good);
    ASSERT_EQ (view->selectedFirmwareText, "V 1.2");

    const auto shortFile = folder.getFile().getChildFile ("short.bin");
    shortFile.replaceWithText ("FRMW");

    // A folder, a file too short for a header and a path that does not exist each give the same
    // alert and keep the earlier good choice.
    for (auto& wrong : { folder.getFile(), shortFile, folder.getFile().getChildFile ("missing.bin") })
    {
        choose (wrong);
        expectAlert ("Firmware Update", "Wrong file path!");
        EXPECT_EQ (view->selectedFirmwareText, "V 1.2") << wrong.getFullPathName();
        EXPECT_EQ (FirmwareManager::getInstance()->getFirmwarePath(), good.getFullPathName());
    }
}

TEST_F (MVFirmwareViewTest, UpdateNow)
{
    const PedalVolume volume;
    volume.makeCurrent();
    ConnectedPedal connected;
    showView();

    // Nothing chosen: nothing shown, nothing sent.
    userInput::click (view->updateNowButton);
    expectNoAlert();
    // Waiting for idle before reading what the pedal received means a late message would still be
    // counted.
    EXPECT_TRUE (connected.pedal.waitUntilIdle());
    EXPECT_TRUE (connected.pedal.getReceived().empty());

    // A file that fails the check: the alert, nothing sent.
    auto bad = FirmwareFileBuilder::withSections (10, 0, 0, 0);
    // Changing one model byte fails the compatibility check while the file stays readable.
    bad.model[2] = '_';
    choose (write (bad, "bad.bin"));
    userInput::click (view->updateNowButton);
    expectAlert ("Update Firmware", "The firmware file is not compatible with your device.");
    EXPECT_TRUE (connected.pedal.waitUntilIdle());
    EXPECT_TRUE (connected.pedal.getReceived().empty());

    // A good file: the pedal is asked to restart in update mode and does.
    choose (write (FirmwareFileBuilder::withSections (10, 0, 0, 0)));
    userInput::click (view->updateNowButton);
    // Exactly one restart request reaches the pedal, and the link then moves to closing.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return connected.pedal.enterUpdates.load() == 1 && connected.pedal.isIdle(); }));
    expectNoAlert();
    EXPECT_EQ (connected.pedal.mode.load(), 0);
    EXPECT_EQ (connected.rig.getState(), MIDIUSBFsm::closing);
}

TEST_F (MVFirmwareViewTest, UpdateNowWithTheLinkDownSaysSo)
{
    const PedalVolume volume;
    volume.makeCurrent();
    const LinkTestRig rig;   // searching: no pedal
    showView();

    choose (write (FirmwareFileBuilder::withSections (10, 0, 0, 0)));
    userInput::click (view->updateNowButton);
    // Without a connected pedal the update fails with the connection error, even though the volume
    // is present.
    expectAlert ("Operation failed", "Connection error. Please restart the software.");
}

TEST_F (MVFirmwareViewTest, UpdateNowWithoutTheVolumeSaysSo)
{
    // No PedalVolume is made current here, so the pedal answers but its volume is missing; the
    // same error shows and nothing is sent.
    ConnectedPedal connected;
    showView();

    choose (write (FirmwareFileBuilder::withSections (10, 0, 0, 0)));
    userInput::click (view->updateNowButton);
    expectAlert ("Operation failed", "Connection error. Please restart the software.");
    EXPECT_TRUE (connected.pedal.waitUntilIdle());
    EXPECT_TRUE (connected.pedal.getReceived().empty());
}

TEST_F (MVFirmwareViewTest, BackupTime)
{
    const LinkTestRig rig;
    showView();
    EXPECT_FALSE (view->loadBackupButton->isEnabled());

    const auto good = write (FirmwareFileBuilder::withSections (10, 0, 0, 0));
    // With a file chosen, the next step can show that updateBackupTime empties only the chooser's
    // text, not the firmware path or the shown version.
    choose (good);

    // No date file: the file box is cleared without notice, nothing else changes.
    view->updateBackupTime();
    EXPECT_TRUE (view->firmwareFileChooser.getCurrentFileText().isEmpty());
    EXPECT_EQ (view->selectedFirmwareText, "V 1.2");
    EXPECT_EQ (FirmwareManager::getInstance()->getFirmwarePath(), good.getFullPathName());
    EXPECT_FALSE (view->loadBackupButton->isEnabled());
    EXPECT_EQ (view->backupTimeText, "");
    expectNoAlert();

    const auto dateFile = MaintenanceFolders::getBackupTimeFile();
    dateFile.getParentDirectory().createDirectory();
    dateFile.replaceWithText ("2026/12/14");
    view->updateBackupTime();
    EXPECT_EQ (view->backupTimeText, "2026/12/14");
    EXPECT_TRUE (view->loadBackupButton->isEnabled());

    // The date file gone again: the button stays enabled and the date stays.
    dateFile.deleteFile();
    // A missing date file changes nothing that an earlier call set, so the date and the enabled
    // button remain.
    view->updateBackupTime();
    EXPECT_TRUE (view->loadBackupButton->isEnabled());
    EXPECT_EQ (view->backupTimeText, "2026/12/14");

    // A backup folder at construction enables the button.
    MaintenanceFolders::getBackupFolder().createDirectory();
    // Only construction is checked here: the view is never shown, and it finds the backup folder
    // with no date file present.
    MVFirmwareView withBackup;
    EXPECT_TRUE (withBackup.loadBackupButton->isEnabled());
}

TEST_F (MVFirmwareViewTest, NewFirmwareMarkIsSetOnceWithoutARepaintLoop)
{
    const LinkTestRig rig;
    showView();
    pumpPendingMessages();
    EXPECT_FALSE (view->checkUpdateButton.showNewMark);

    auto* versions = VersionsManager::getInstance();
    // A record newer than the device's firmware should make the mark appear on the next paint.
    versions->setDeviceFirmwareText ("V 1.0.0");
    VersionRecord record;
    record.fmwrVer = "V 9.0.0";
    versions->addRecord (record);

    view->repaint();
    ASSERT_TRUE (pumpMessagesUntil ([this] { return view->checkUpdateButton.showNewMark; }));

    // Painting again keeps the mark (and asks for nothing more).
    view->createComponentSnapshot (view->getLocalBounds());
    EXPECT_TRUE (view->checkUpdateButton.showNewMark);

    // The records are removed so later tests start without them.
    versions->clear();
}
