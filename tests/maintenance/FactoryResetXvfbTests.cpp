// Real windows: run under Xvfb (the test command does). Skipped without a display.

#include "maintenance/BackupActions.h"
#include "maintenance/DeviceBackup.h"
#include "maintenance/FactoryArchive.h"
#include "maintenance/FactoryResetProgressWindow.h"
#include "maintenance/MaintenancePagesFixture.h"
#include "maintenance/MVFirmwareView.h"
#include "maintenance/MVHelpView.h"
#include "maintenance/SaveBackupProgressWindow.h"
#include "support/FolderSnapshot.h"
#include "support/UserInput.h"
#include "support/ZipBuilder.h"
#include "ui/StoreProgressWindow.h"

namespace
{
    // The path the local server answers with the factory archive. serveArchive sets its reply and
    // requestsFor counts hits on it. After a reset, the tests check that the file named by its
    // last part is gone from the maker folder.
    const char* const factoryArchivePath = "/Duskwave/AmberTrace.zip";

    // Every test here starts from the same pedal state: one user IR, a user preset file and a help
    // page. Its Factory Reset button drives the flows, whose alerts are read and answered through
    // the base fixture. A restore shows up as a change to that user data.
    struct FactoryResetUnderXvfb : public MaintenancePagesTest
    {
        void SetUp() override
        {
            MaintenancePagesTest::SetUp();

            // Without a display the base fixture marks the test skipped. Returning here keeps the
            // volume untouched and page empty, so TearDown's reset of a null page does nothing.
            if (IsSkipped())
                return;

            // This user IR must not survive a restore: ServerDownAsksForTheLastData checks that
            // "Mine.hrir" is gone from the IR folder afterwards.
            volume->addIR ("Mine", 1, 0.1, 4);
            // Shares its name with a factory SYS file but has different content, so a restore that
            // skipped it would show in describeDifference.
            volume->getSysFile ("PresetA.bin").replaceWithText ("my presets");
            page = std::make_unique<MVHelpView>();
            page->setSize (750, 420);
        }

        void TearDown() override
        {
            // The page goes first, so no component outlives what the base fixture tears down.
            page.reset();
            MaintenancePagesTest::TearDown();
        }

        static juce::File factoryFolder()   { return MaintenanceFolders::getFactoryDataFolder(); }
        // The maker folder is the factory folder's parent. The seed zip and downloads are placed
        // there beside it.
        static juce::File makerFolder()     { return factoryFolder().getParentDirectory(); }

        void serveArchive (const ZipBuilder& zip)
        {
            server.setReply (factoryArchivePath, LocalHttpServer::Reply::data (zip.build()));
        }

        /** paddedWhileHeld: while the server holds its replies, this one keeps the connection
            busy with blanks rather than silent (LocalHttpServer::Reply::padsWhileHeld). */
        void serveVersion (const juce::String& description, bool paddedWhileHeld = false)
        {
            // The description text is pasted into the JSON as is, so callers pass plain version
            // text such as "1.0.9".
            auto reply = LocalHttpServer::Reply::text ("{\"code\":200,\"data\":[{\"description\":\"" + description + "\"}]}");
            reply.padsWhileHeld = paddedWhileHeld;
            server.setReply (versionPath(), reply);
        }

        // Installs a factory copy holding "Local.hrir" into the factory folder, then deletes the
        // seed zip so the maker folder holds only that folder. Tests later look for "Local.hrir"
        // on the pedal to tell a local restore from one made with the downloaded archive's
        // "Factory1.hrir".
        void makeLocalCopy (const juce::String& version)
        {
            const auto zip = ZipBuilder::factoryLayout (version, { "Local.hrir" }, { "PresetA.bin" }).writeTo (makerFolder().getChildFile ("seed.zip"));
            ASSERT_TRUE (FactoryArchive::install (zip, factoryFolder()));
            zip.deleteFile();
        }

        // "Factory Reset" and its confirmation.
        void confirmFactoryReset()
        {
            // Every reset goes through this confirmation first. The alert that follows belongs to
            // the reset itself.
            page->factoryResetButton->triggerClick();
            const auto alert = waitForAlert();
            EXPECT_EQ (alert.title, "Factory Reset");
            EXPECT_EQ (alert.message, "Existing data will be overwritten. Confirm factory reset?");
            press (alert, "OK");
        }

        // Counts only exact path matches among every request the server has recorded so far, so
        // the count grows over a test that resets twice.
        int requestsFor (const juce::String& path) const
        {
            int n = 0;
            for (const auto& r : server.getRequests())
                n += r.path == path ? 1 : 0;
            return n;
        }

        // Compared with describeDifference, which yields an empty string when both snapshots hold
        // the same files.
        FolderSnapshot pedal() const   { return snapshotFolder (volume->getRoot()); }

        std::unique_ptr<MVHelpView> page;
    };

    // The two lists make up the served factory layout. "PresetA.bin" overlaps the user file
    // written in SetUp.
    const juce::StringArray factoryIRs { "Factory1.hrir", "Factory2.hrir" };
    const juce::StringArray factorySys { "PresetA.bin", "IndexA.bin", "option.bin" };
}

TEST_F (FactoryResetUnderXvfb, WithoutFactoryDataItDownloadsUnpacksRestoresAndQuitsOnOK)
{
    serveArchive (ZipBuilder::factoryLayout ("1.0.5", factoryIRs, factorySys));
    confirmFactoryReset();

    const auto alert = waitForAlert();
    EXPECT_EQ (alert.title, "Factory Reset");
    EXPECT_EQ (alert.message, "The factory is restored. Please restart the program.");

    // With no local copy there is nothing to compare, so the reset goes straight to the archive:
    // one download and no version query.
    EXPECT_EQ (requestsFor (versionPath()), 0) << "no version request without a local copy";
    EXPECT_EQ (requestsFor (factoryArchivePath), 1);
    EXPECT_FALSE (makerFolder().getChildFile ("AmberTrace.zip").exists()) << "the archive is deleted";
    EXPECT_EQ (FactoryArchive::readVersionText (factoryFolder()), "1.0.5");

    // version.bin exists only in the factory folder and is not copied to the pedal. Removing it
    // from the snapshot leaves the two trees equal.
    auto factory = snapshotFolder (factoryFolder());
    factory.erase ("version.bin");
    EXPECT_EQ (describeDifference (factory, pedal()), "") << "the pedal holds the factory data";

    // Quitting waits for the user: the count stays 0 until the final OK is pressed.
    EXPECT_EQ (quitRequests, 0);
    press (alert, "OK");
    EXPECT_EQ (quitRequests, 1);
}

TEST_F (FactoryResetUnderXvfb, ALocalCopyAsNewAsTheLatestIsUsedWithoutADownload)
{
    // The served version equals the local one, so the archive reply is set up but never asked for.
    makeLocalCopy ("1.0.9");
    serveVersion ("1.0.9");
    serveArchive (ZipBuilder::factoryLayout ("1.0.9", factoryIRs, factorySys));

    confirmFactoryReset();
    const auto alert = waitForAlert();
    EXPECT_EQ (alert.message, "The factory is restored. Please restart the program.");
    // Exactly one version query, and the archive path stays untouched.
    EXPECT_EQ (requestsFor (versionPath()), 1);
    EXPECT_EQ (requestsFor (factoryArchivePath), 0);
    EXPECT_TRUE (volume->getIRFolder().getChildFile ("Local.hrir").existsAsFile());
    press (alert, "OK");
}

TEST_F (FactoryResetUnderXvfb, AnOlderLocalCopyIsRefreshed)
{
    // The served "1.0.9" differs from the local "1.0.10", and the reset downloads: "Factory1.hrir"
    // replaces the local copy's "Local.hrir" on the pedal.
    makeLocalCopy ("1.0.10");   // by text, "1.0.9" is the greater
    serveVersion ("1.0.9");
    serveArchive (ZipBuilder::factoryLayout ("1.0.9", factoryIRs, factorySys));

    confirmFactoryReset();
    const auto alert = waitForAlert();
    EXPECT_EQ (alert.message, "The factory is restored. Please restart the program.");
    EXPECT_EQ (requestsFor (factoryArchivePath), 1);
    EXPECT_FALSE (makerFolder().getChildFile ("Duskwave.zip").exists());
    EXPECT_TRUE (volume->getIRFolder().getChildFile ("Factory1.hrir").existsAsFile());
    EXPECT_FALSE (volume->getIRFolder().getChildFile ("Local.hrir").existsAsFile());
    press (alert, "OK");
}

TEST_F (FactoryResetUnderXvfb, ServerDownAsksForTheLastData)
{
    makeLocalCopy ("1.0.1");
    // With the server stopped the version query fails, and since a local copy exists the reset
    // offers it instead of failing outright.
    server.stop();

    // "Cancel": nothing.
    const auto before = pedal();
    confirmFactoryReset();
    auto alert = waitForAlert();
    EXPECT_EQ (alert.title, "Factory Reset");
    EXPECT_EQ (alert.message, "Whether to use the last data to restore factory Settings?");
    EXPECT_EQ (alert.buttons, juce::StringArray ("Cancel", "OK"));
    press (alert, "Cancel");
    EXPECT_TRUE (waitUntilNothingIsOpen());
    // Cancel after the prompt leaves the pedal exactly as it was before the reset was confirmed.
    EXPECT_EQ (describeDifference (before, pedal()), "");

    // "OK": the local copy is restored.
    confirmFactoryReset();
    // The first alert is the same prompt. OK restores the local copy, which replaces the user's
    // "Mine.hrir" with "Local.hrir".
    press (waitForAlert(), "OK");
    alert = waitForAlert();
    EXPECT_EQ (alert.message, "The factory is restored. Please restart the program.");
    EXPECT_TRUE (volume->getIRFolder().getChildFile ("Local.hrir").existsAsFile());
    EXPECT_FALSE (volume->getIRFolder().getChildFile ("Mine.hrir").existsAsFile());
}

TEST_F (FactoryResetUnderXvfb, ASilentVersionServiceAsksForTheLastDataWithinSeconds)
{
    // The version service takes the connection and never answers. The program's own connection
    // time-out ends the request (a second or two, a few more on a loaded machine), and the reset
    // asks whether to use the last data. The request is given minutes in all, so a time-out of a
    // minute would hold it its minute, far past the bound. The server times the connection, so
    // a busy message loop cannot lengthen what is measured.
    makeLocalCopy ("1.0.1");
    setWebRequestTimesForTesting (LongWebRequests::onlyTheConnectionTimeOut());
    auto silent = LocalHttpServer::Reply::text ("");
    // The flag makes the server take the connection and send nothing; the empty text is never
    // delivered.
    silent.silent = true;
    server.setReply (versionPath(), silent);

    confirmFactoryReset();
    // Going by the condition and its failure message, millisecondsOpen stays negative while the
    // connection is open. The wait ends once the first request has closed, or after
    // LongWebRequests::milliseconds.
    ASSERT_TRUE (pumpMessagesUntil ([this]
    {
        const auto requests = server.getRequests();
        return ! requests.empty() && requests[0].millisecondsOpen >= 0;
    }, LongWebRequests::milliseconds)) << "the request never ended";

    const auto open = server.getRequests()[0].millisecondsOpen;
    // 20000 ms bounds the silent wait: a connection time-out of a few seconds passes, while one of
    // a minute fails.
    EXPECT_LT (open, 20000) << "the silent service held the request for " << open << " ms";

    const auto alert = waitForAlert();
    EXPECT_EQ (alert.message, "Whether to use the last data to restore factory Settings?");
    press (alert, "Cancel");
    // The only request is the version query: after the time-out no archive download is tried and
    // the query is not repeated.
    EXPECT_EQ (server.getNumRequests(), 1);
}

TEST_F (FactoryResetUnderXvfb, FailedRefreshesKeepTheLocalCopyWholeAndAsk)
{
    makeLocalCopy ("1.0.1");
    const auto localCopy = snapshotFolder (factoryFolder());
    // The served version 1.0.2 differs from the local 1.0.1, so every round tries the archive
    // download and meets the failing reply.
    serveVersion ("1.0.2");

    const auto good = ZipBuilder::factoryLayout ("1.0.2", factoryIRs, factorySys).build();

    auto cut = LocalHttpServer::Reply::data (good);
    // The full archive's first half is sent, then the connection is cut.
    cut.cutAfterBytes = (juce::int64) good.getSize() / 2;
    auto noLength = LocalHttpServer::Reply::data (good);
    noLength.sendContentLength = false;
    auto missing = LocalHttpServer::Reply::text ("not here", 404);

    struct Case { const char* name; LocalHttpServer::Reply reply; };
    const Case cases[] =
    {
        { "cut", cut },
        { "no Content-Length", noLength },
        { "404", missing },
        { "random bytes", LocalHttpServer::Reply::data (juce::MemoryBlock ("0123456789", 10)) },
        { "link in SYS", LocalHttpServer::Reply::data (ZipBuilder::factoryLayout ("1.0.2", factoryIRs, factorySys)
                                                           .addLink ("AmberTrace/SYS/x.bin", "/etc/passwd").build()) },
    };

    for (const auto& c : cases)
    {
        // Each round swaps only the archive reply. The local copy and version reply stay as set
        // above, so rounds are independent.
        server.setReply (factoryArchivePath, c.reply);
        const auto before = pedal();

        confirmFactoryReset();
        const auto alert = waitForAlert();
        EXPECT_EQ (alert.message, "Whether to use the last data to restore factory Settings?") << c.name;
        // The failed refresh leaves the local copy unchanged, so it can still be offered.
        EXPECT_EQ (describeDifference (localCopy, snapshotFolder (factoryFolder())), "") << c.name;
        EXPECT_EQ (describeDifference (before, pedal()), "") << c.name;

        // Cancel keeps the pedal as it was, so the next case starts from the same state.
        press (alert, "Cancel");
        EXPECT_TRUE (waitUntilNothingIsOpen()) << c.name;

        // Any entry directly in the maker folder that the wildcard accepts counts as something the
        // failed attempt left behind.
        for (const auto& entry : juce::RangedDirectoryIterator (makerFolder(), false, ".*", juce::File::findFilesAndDirectories))
            ADD_FAILURE() << c.name << ": left behind " << entry.getFile().getFileName();
    }
}

TEST_F (FactoryResetUnderXvfb, ALocalCopyACutInstallLeftAsideIsPutBackAndOffered)
{
    makeLocalCopy ("1.0.1");
    const auto localCopy = snapshotFolder (factoryFolder());

    // An install moved the local copy aside and ended there; now the refresh fails.
    ASSERT_TRUE (factoryFolder().moveFileTo (DeviceBackup::oldBeside (factoryFolder())));
    serveVersion ("1.0.2");
    server.setReply (factoryArchivePath, LocalHttpServer::Reply::text ("gone", 404));

    confirmFactoryReset();
    auto alert = waitForAlert();
    EXPECT_EQ (alert.message, "Whether to use the last data to restore factory Settings?");
    // Before the prompt appears the reset has moved the copy back whole, and nothing remains at
    // the aside path.
    EXPECT_EQ (describeDifference (localCopy, snapshotFolder (factoryFolder())), "");
    EXPECT_FALSE (DeviceBackup::oldBeside (factoryFolder()).exists());

    press (alert, "OK");
    alert = waitForAlert();
    EXPECT_EQ (alert.message, "The factory is restored. Please restart the program.");
    EXPECT_TRUE (volume->getIRFolder().getChildFile ("Local.hrir").existsAsFile());
    press (alert, "OK");
}

TEST_F (FactoryResetUnderXvfb, NoBackupStartsWhileTheVersionReplyIsAwaited)
{
    // The reply is held: the fixture's requests may take minutes, so only the test's release
    // ends this wait.
    makeLocalCopy ("1.0.9");
    // Padding keeps bytes flowing on the held connection, so only the test's release ends the
    // wait.
    serveVersion ("1.0.9", true);
    server.holdReplies (true);

    // A second page on the desktop whose Save Backup button is clicked while the reset waits for
    // the version reply.
    MVFirmwareView firmwarePage;
    firmwarePage.setBounds (100, 100, 750, 620);
    firmwarePage.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    firmwarePage.setVisible (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return firmwarePage.isShowing(); }));

    confirmFactoryReset();
    // Waits until the version query has reached the server, so the click below lands while the
    // reset is between request and reply.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return requestsFor (versionPath()) == 1; }));

    // The user clicks "Save Backup" while the reply is slow: the factory reset's window holds
    // the program, and the click asks nothing.
    userInput::click (*firmwarePage.saveBackupButton);
    pumpPendingMessages();

    // The modal component is the reset's buttonless progress window. A backup confirmation opened
    // by the click would have buttons.
    auto* modal = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (modal, nullptr);
    EXPECT_EQ (modal->getNumButtons(), 0) << "an alert opened beside the version request: " << modal->getDescription();
    // Exactly one progress window: the click started no backup window of its own.
    EXPECT_EQ (StoreProgressWindow::getNumOpen(), 1);

    // The reply comes: the restore runs alone, and no backup was made.
    server.holdReplies (false);
    const auto alert = waitForAlert();
    EXPECT_EQ (alert.message, "The factory is restored. Please restart the program.");
    // The backup folder was never created, so the click made no backup at any point.
    EXPECT_FALSE (MaintenanceFolders::getBackupFolder().exists());
    press (alert, "OK");
}

TEST_F (FactoryResetUnderXvfb, AFailedFirstDownloadSaysSo)
{
    server.setReply (factoryArchivePath, LocalHttpServer::Reply::text ("gone", 404));
    const auto before = pedal();

    confirmFactoryReset();
    const auto alert = waitForAlert();
    // Without a local copy there is nothing to offer, so a failed first download ends with a
    // single OK and no factory folder.
    EXPECT_EQ (alert.message, "File download failed, please check the network connection.");
    EXPECT_EQ (alert.buttons, juce::StringArray ("OK"));
    EXPECT_FALSE (factoryFolder().exists());
    EXPECT_EQ (describeDifference (before, pedal()), "");
}

TEST_F (FactoryResetUnderXvfb, WithoutThePedalItSaysSo)
{
    // Dropping the volume means no pedal: the reset fails at once without contacting the server
    // for either path.
    volume.reset();
    page->factoryResetButton->triggerClick();
    const auto alert = waitForAlert();
    EXPECT_EQ (alert.title, "Operation failed");
    EXPECT_EQ (requestsFor (versionPath()) + requestsFor (factoryArchivePath), 0);
}

//==============================================================================
TEST_F (FactoryResetUnderXvfb, BackupThenLoadBackupWithTheirAlerts)
{
    int saved = 0;
    const auto started = juce::Time::getCurrentTime();
    // The callback runs only when the backup is saved. The count shows which later attempts still
    // call it.
    SaveBackupProgressWindow::start ([&] { ++saved; });

    auto alert = waitForAlert();
    EXPECT_EQ (alert.title, "Backup");
    EXPECT_EQ (alert.message, "Save the backup successfully.");
    EXPECT_EQ (saved, 1);
    press (alert, "OK");

    const auto date = MaintenanceFolders::getBackupTimeFile().loadFileAsString();
    // backupDatesSince lists every date possible from the start time until now, so a midnight
    // during the test still matches. The stored date is always 10 characters long.
    EXPECT_TRUE (backupDatesSince (started).contains (date)) << date;
    EXPECT_EQ (date.length(), 10);

    const auto before = pedal();
    // An IR added after the backup must be gone once the backup is loaded.
    volume->addIR ("After", 2, 0.1, 8);

    // With true the window loads the backup rather than the factory data, as its "Load Backup"
    // alert shows.
    FactoryResetProgressWindow::start (true);
    alert = waitForAlert();
    EXPECT_EQ (alert.title, "Load Backup");
    EXPECT_EQ (alert.message, "Loading the backup is complete. Please restart the program.");
    EXPECT_EQ (describeDifference (before, pedal()), "");
    press (alert, "OK");
    EXPECT_EQ (quitRequests, 1);

    // A cut backup keeps the old one and reports the failure.
    DeviceFiles::setWriteLimitForTesting (1000);
    SaveBackupProgressWindow::start ([&] { ++saved; });
    alert = waitForAlert();
    EXPECT_EQ (alert.message, "Save the backup failed, please try again!");
    EXPECT_EQ (saved, 1);
    press (alert, "OK");
    DeviceFiles::setWriteLimitForTesting (-1);

    // A whole backup whose date cannot take its place says so, and the page still refreshes.
    const auto dateFile = MaintenanceFolders::getBackupTimeFile();
    // A folder now stands where the date file goes, so the date cannot be written, while the
    // backup itself is saved whole.
    dateFile.deleteFile();
    dateFile.getChildFile ("blocker").create();
    SaveBackupProgressWindow::start ([&] { ++saved; });
    alert = waitForAlert();
    EXPECT_EQ (alert.title, "Backup");
    EXPECT_EQ (alert.message, "The backup was saved, but its date could not be recorded.");
    // The callback still runs for a whole backup even though its date failed, so the page
    // refreshes.
    EXPECT_EQ (saved, 2);
    press (alert, "OK");
    dateFile.deleteRecursively();

    // A backup without SYS files is refused before the pedal changes.
    MaintenanceFolders::getBackupFolder().getChildFile ("SYS").deleteRecursively();
    const auto now = pedal();
    FactoryResetProgressWindow::start (true);
    alert = waitForAlert();
    EXPECT_EQ (alert.message, "Backup failed, please try again!");
    EXPECT_EQ (describeDifference (now, pedal()), "");
    press (alert, "OK");
    EXPECT_EQ (quitRequests, 1);
}

TEST_F (FactoryResetUnderXvfb, CopyFillsTheClipboardWithoutAPedal)
{
    volume.reset();
    // Other text is placed first, so the check below can only pass if the click replaced it.
    juce::SystemClipboard::copyTextToClipboard ("something else");

    page->copyButton->triggerClick();
    const auto alert = waitForAlert();
    EXPECT_EQ (alert.title, "Copy");
    EXPECT_EQ (alert.message, "Copy success!");
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "support@morvek.com");
}

TEST_F (FactoryResetUnderXvfb, ResizingMovesNothingAndTheManualOpens)
{
    const auto bounds = [this]
    {
        // Four controls whose positions must not follow the page size. Index 1 is the manual
        // button, checked at fixed coordinates.
        return juce::Array<juce::Rectangle<int>> { page->makerLink.getBounds(), page->manualButton->getBounds(),
                                                   page->factoryResetButton->getBounds(), page->copyButton->getBounds() };
    };

    const auto first = bounds();
    EXPECT_EQ (first[1], juce::Rectangle<int> (128, 96, 220, 36));
    page->setSize (1200, 900);
    EXPECT_EQ (bounds(), first);
    page->setSize (300, 200);
    EXPECT_EQ (bounds(), first);

    page->manualButton->triggerClick();
    // openedPages records each page the program asks to open, so nothing reaches a real browser.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return openedPages.size() == 1; }));
    EXPECT_EQ (openedPages[0], server.getBaseAddress() + "/support/1");
}

TEST_F (FactoryResetUnderXvfb, SaveAndLoadBackupAskFirstAndLoadBackupNeedsItsButton)
{
    int saved = 0;
    // Cancel at the first question leaves no backup folder and does not call the callback.
    BackupActions::saveBackupClicked ([&] { ++saved; });
    auto alert = waitForAlert();
    EXPECT_EQ (alert.title, "Save Backup");
    EXPECT_EQ (alert.message, "About to back up the current device data?");
    press (alert, "Cancel");
    EXPECT_TRUE (waitUntilNothingIsOpen());
    EXPECT_FALSE (MaintenanceFolders::getBackupFolder().exists());

    BackupActions::saveBackupClicked ([&] { ++saved; });
    press (waitForAlert(), "OK");
    alert = waitForAlert();
    EXPECT_EQ (alert.message, "Save the backup successfully.");
    EXPECT_EQ (saved, 1);
    press (alert, "OK");

    // A disabled "Load Backup" (or one in a disabled page) does nothing.
    juce::Component parent;
    juce::TextButton load;
    // Disabling the parent makes the child button report itself disabled too, and
    // loadBackupClicked then opens nothing.
    parent.addChildComponent (load);
    parent.setEnabled (false);
    BackupActions::loadBackupClicked (load);
    pumpPendingMessages();
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    parent.setEnabled (true);
    BackupActions::loadBackupClicked (load);
    alert = waitForAlert();
    EXPECT_EQ (alert.title, "Load Backup");
    EXPECT_EQ (alert.message, "Loading the backup will overwrite the current data on the device. Please confirm whether to proceed?");
    press (alert, "OK");
    EXPECT_EQ (waitForAlert().message, "Loading the backup is complete. Please restart the program.");

    // Without the pedal: "Operation failed", nothing else.
    closeAlerts();
    // With no pedal each action shows only "Operation failed" and starts nothing else.
    volume.reset();
    BackupActions::saveBackupClicked ([&] { ++saved; });
    EXPECT_EQ (waitForAlert().title, "Operation failed");
    closeAlerts();
    BackupActions::loadBackupClicked (load);
    EXPECT_EQ (waitForAlert().title, "Operation failed");
}
