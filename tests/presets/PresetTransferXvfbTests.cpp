// The import and export windows and their progress windows, in real windows: run under Xvfb
// (the test command does; locally use xvfb-run). Skipped without a display.

#include "core/DeviceRoot.h"
#include "core/PageCommands.h"
#include "platform/VolumesRoot.h"
#include "presets/ExportPresetWindow.h"
#include "presets/ImportPresetWindow.h"
#include "stores/StoresFixture.h"
#include "support/AlertText.h"
#include "support/MessagePump.h"
#include "ui/MVAlertWindowLookAndFeel.h"

namespace
{
    // Stands in for the preset page: records the commands it receives and whether an alert was
    // already showing when each arrived.
    struct RecordingPage : public juce::Component
    {
        // Runs when a command reaches the page. It keeps every id in arrival order and notes
        // whether one of the program's alerts was on screen at that moment, so a test can tell
        // whether the page heard of a change before or after the alert appeared.
        void handleCommandMessage (int id) override
        {
            commands.add (id);
            // Overwritten by each command, so this holds the state for the latest one only.
            alertShowingAtCommand = findAlert() != nullptr;
        }

        // Walks the top-level windows from the last index down. It returns the first showing
        // AlertWindow whose look-and-feel is an MVAlertWindowLookAndFeel with this exact title. An
        // empty title matches any such alert, and it returns nullptr when none matches. Hidden
        // alerts and alerts drawn with another look-and-feel are never returned.
        static juce::AlertWindow* findAlert (const juce::String& title = {})
        {
            for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
                if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                    if (alert->isShowing())
                        if (auto* look = dynamic_cast<MVAlertWindowLookAndFeel*> (&alert->getLookAndFeel()))
                            if (title.isEmpty() || look->title == title)
                                return alert;
            return nullptr;
        }

        // Tests compare the whole array, so an extra or repeated command fails them as surely as a
        // missing one.
        juce::Array<int> commands;
        bool alertShowingAtCommand = false;
    };
}

class PresetWindowsUnderXvfb : public StoresTest
{
protected:
    // The skip comes before StoresTest::SetUp, so no stores are built without a display. It then
    // fills all 200 bank slots with records named "Preset 0" to "Preset 199", each pointing at the
    // one Hall IR. It loads them and exports slots 0 to 2 as the files the import dialog reads.
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";

        StoresTest::SetUp();
        hall = volume->addIR ("Hall", 2, 0.03, 5);
        listVolumeIRs();

        PresetRecord records[200];
        // The names follow the slot, so exporting slots 4 and 1 must produce "Preset 4.preset" and
        // "Preset 1.preset".
        for (int slot = 0; slot < 200; ++slot)
            records[slot] = PedalVolume::makeRecord ("Preset " + juce::String (slot), hall);
        volume->writeBank (records, false);
        ASSERT_TRUE (presets().loadPresetFiles());

        // Gives "In 0.preset", "In 1.preset" and "In 2.preset" in the temporary folder, kept in
        // files in that order.
        for (int i = 0; i < 3; ++i)
        {
            auto file = folder.getFile().getChildFile ("In " + juce::String (i) + ".preset");
            ASSERT_TRUE (presets().exportPresetFile (i, file));
            files.add (file);
        }
    }

    void TearDown() override
    {
        // answerAlert returns false right after pressing OK. The loop therefore keeps pumping
        // until the alert has really closed and no modal component is left. A window with no alert
        // that never closes makes this expectation fail.
        EXPECT_TRUE (pumpMessagesUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0
                                                     || answerAlert(); })) << "a window the test left open did not close";
        StoresTest::TearDown();
    }

    // Presses the first button of an open alert; false when none is open.
    static bool answerAlert()
    {
        // With an alert open it presses its OK button and reports false, since the alert has not
        // gone yet. With none open it reports true only once no modal component remains.
        if (auto* alert = RecordingPage::findAlert())
        {
            // The button is found by its text, so the name goes through TRANS to match the label
            // in the language in use.
            alert->triggerButtonClick (TRANS ("OK"));
            return false;
        }

        return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0;
    }

    juce::String bankFileBytes() const
    {
        juce::MemoryBlock a, b;
        volume->getSysFile ("PresetA.bin").loadFileAsData (a);
        volume->getSysFile ("PresetB.bin").loadFileAsData (b);
        // Both bank files go into one string, so comparing before and after catches a change in
        // either.
        return a.toBase64Encoding() + b.toBase64Encoding();
    }

    juce::File hall;
    // folder holds the input .preset files and, in the gone-pedal test, the moved SYS folder.
    // exportFolder is the export destination, which must stay empty when an export fails.
    TemporaryFolder folder, exportFolder;
    juce::Array<juce::File> files;
    RecordingPage page;
};

TEST_F (PresetWindowsUnderXvfb, DialogWindowIsCentredOnTopWithoutTitleBarAndCancelDeletesIt)
{
    // The SafePointer turns null only when the window is deleted. That is how the test sees that
    // Cancel deleted the window rather than hiding it.
    juce::Component::SafePointer<ImportPresetWindow> window (ImportPresetWindow::show (files, &page));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window->isShowing(); }));

    EXPECT_EQ (window->getBounds(), LibraryDialogWindow::getCentredBounds());
    EXPECT_EQ (window->getWidth(), 420);
    EXPECT_EQ (window->getHeight(), 459);
    EXPECT_TRUE (window->isAlwaysOnTop());
    EXPECT_EQ (window->getTitleBarHeight(), 0);
    EXPECT_FALSE (window->isResizable());
    EXPECT_TRUE (window->isCurrentlyModal());

    window->dialog.cancelButton.triggerClick();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return window == nullptr; }));
}

TEST_F (PresetWindowsUnderXvfb, ImportRunsItsProgressWindowAndRefreshesThePageBeforeItsAlert)
{
    juce::Component::SafePointer<ImportPresetWindow> window (ImportPresetWindow::show (files, &page));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window->isShowing(); }));

    bool started = false;
    juce::String progressTitle;
    // Set after show but before Import is pressed, so it is in place when the progress window
    // starts. It reads the progress title from its look-and-feel, as findAlert does.
    window->onImportStarted = [&] (ImportPresetProgressWindow& progress)
    {
        started = true;
        if (auto* look = dynamic_cast<MVAlertWindowLookAndFeel*> (&progress.getAlertWindow()->getLookAndFeel()))
            progressTitle = look->title;
    };

    window->dialog.allSelectButton.triggerClick();
    // Handles what the select-all click posted before Import is pressed.
    pumpPendingMessages();
    window->dialog.importButton.triggerClick();

    ASSERT_TRUE (pumpMessagesUntil ([&] { return RecordingPage::findAlert ("Import Preset") != nullptr; }));
    EXPECT_TRUE (started);
    EXPECT_EQ (progressTitle, "Importing...");
    EXPECT_EQ (window, nullptr) << "the dialog is gone";
    EXPECT_EQ (messageOf (RecordingPage::findAlert ("Import Preset")), "Import success!");
    // Exactly one presetsImported command, sent while no alert was showing. So the page was
    // refreshed before the success alert opened.
    EXPECT_EQ (page.commands, juce::Array<int> ({ PageCommands::presetsImported }));
    EXPECT_FALSE (page.alertShowingAtCommand);

    RecordingPage::findAlert ("Import Preset")->triggerButtonClick ("OK");
    EXPECT_TRUE (pumpMessagesUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
}

TEST_F (PresetWindowsUnderXvfb, ExportRunsItsProgressWindowAndReportsSuccess)
{
    // { 4, 1 } are the slots to export, given out of order on purpose. Each file is checked by its
    // record's name.
    juce::Component::SafePointer<ExportPresetWindow> window (ExportPresetWindow::show (exportFolder.getFile(), { 4, 1 }, &page));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window->isShowing(); }));
    EXPECT_EQ (window->getName(), "Export Hrir");
    EXPECT_EQ (window->getBounds(), LibraryDialogWindow::getCentredBounds());

    juce::String progressTitle;
    window->onExportStarted = [&] (ExportPresetProgressWindow& progress)
    {
        if (auto* look = dynamic_cast<MVAlertWindowLookAndFeel*> (&progress.getAlertWindow()->getLookAndFeel()))
            progressTitle = look->title;
    };

    window->chooser.exportButton.triggerClick();

    ASSERT_TRUE (pumpMessagesUntil ([&] { return RecordingPage::findAlert ("Export Preset") != nullptr; }));
    EXPECT_EQ (progressTitle, "Exporting...");
    EXPECT_EQ (window, nullptr);
    // The expected message starts with a newline and is compared exactly.
    EXPECT_EQ (messageOf (RecordingPage::findAlert ("Export Preset")), "\nExport success!");
    EXPECT_TRUE (exportFolder.getFile().getChildFile ("Preset 1.preset").existsAsFile());
    EXPECT_TRUE (exportFolder.getFile().getChildFile ("Preset 4.preset").existsAsFile());
}

TEST_F (PresetWindowsUnderXvfb, ExportWithNothingTickedAsksForATickAndStaysOpen)
{
    juce::Component::SafePointer<ExportPresetWindow> window (ExportPresetWindow::show (exportFolder.getFile(), {}, &page));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window->isShowing(); }));

    window->chooser.exportButton.setEnabled (true);   // the button is off while nothing is ticked
    window->chooser.exportButton.triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return RecordingPage::findAlert ("Export Preset") != nullptr; }));
    EXPECT_EQ (messageOf (RecordingPage::findAlert ("Export Preset")),
               "Please select target locations that you want to export your presets");
    // The window must survive the warning so that the user can tick a slot and try again.
    EXPECT_NE (window, nullptr);

    RecordingPage::findAlert ("Export Preset")->triggerButtonClick ("OK");
    // Lets the warning close before Cancel is pressed on the dialog beneath it.
    pumpPendingMessages();
    window->chooser.cancelButton.triggerClick();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return window == nullptr; }));
}

TEST_F (PresetWindowsUnderXvfb, DialogsWhosePedalHasGoneWriteNothing)
{
    // No other volume may answer the search for the pedal.
    TemporaryFolder noVolumes;
    // An empty temporary folder is the only place searched for volumes, so no pedal can be found
    // while it is in force.
    platform::setVolumesRootsForTesting ({ noVolumes.getFile().getFullPathName() });

    for (const bool importing : { true, false })
    {
        SCOPED_TRACE (importing ? "import" : "export");

        // The pointer's base type holds either window. dialog points at the import window's dialog
        // or the export window's chooser, both TickListDialogs with an actionButton.
        juce::Component::SafePointer<LibraryDialogWindow> window;
        TickListDialog* dialog = nullptr;

        if (importing)
        {
            auto* w = ImportPresetWindow::show (files, &page);
            window = w;
            dialog = &w->dialog;
            w->dialog.allSelectButton.triggerClick();
        }
        else
        {
            auto* w = ExportPresetWindow::show (exportFolder.getFile(), { 0, 1 }, &page);
            window = w;
            dialog = &w->chooser;
        }

        ASSERT_TRUE (pumpMessagesUntil ([&] { return window->isShowing(); }));
        pumpPendingMessages();

        // The pedal goes while the dialog is open: its records are zeroed.
        const auto bank = bankFileBytes();
        setDeviceVolume ({}, {}, DeviceVolumeSource::none);
        presets().clearRecords();
        const auto volumeRoot = volume->getRoot();
        // SYS is moved rather than deleted, so it can be put back as it was and compared
        // afterwards.
        volumeRoot.getChildFile ("SYS").moveFileTo (folder.getFile().getChildFile ("SYS away"));

        dialog->actionButton.triggerClick();

        ASSERT_TRUE (pumpMessagesUntil ([&] { return RecordingPage::findAlert ("Operation failed") != nullptr; }));
        EXPECT_EQ (messageOf (RecordingPage::findAlert ("Operation failed")), "Connection error. Please restart the software.");
        // Besides the alert, the dialog itself must be deleted.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return window == nullptr; }));
        RecordingPage::findAlert ("Operation failed")->triggerButtonClick ("OK");
        pumpPendingMessages();

        folder.getFile().getChildFile ("SYS away").moveFileTo (volumeRoot.getChildFile ("SYS"));
        EXPECT_EQ (bankFileBytes(), bank);
        // Neither a partial export nor a page command may follow the failure.
        EXPECT_EQ (exportFolder.getFile().getNumberOfChildFiles (juce::File::findFiles), 0);
        EXPECT_TRUE (page.commands.isEmpty());

        // Restores the volume and reloads the records, so the next pass and the fixture's teardown
        // start from a working pedal.
        volume->makeCurrent();
        ASSERT_TRUE (presets().loadPresetFiles());
    }

    platform::setVolumesRootsForTesting ({});
}
