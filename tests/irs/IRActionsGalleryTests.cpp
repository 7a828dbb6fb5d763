// The IR file actions' alerts, prompts, dialogs and progress windows in both languages, for a
// person to look at (build/<config>/gallery). Real windows: run under Xvfb.

#include "core/FileNameRule.h"
#include "irs/DeleteIRDisk.h"
#include "irs/ExportDisk.h"
#include "irs/ExportIRWindow.h"
#include "irs/ImportDisk.h"
#include "irs/IRActionAlerts.h"
#include "irs/IRRenaming.h"
#include "stores/StoresFixture.h"
#include "support/AlertText.h"
#include "support/GallerySheet.h"
#include "support/MessagePump.h"
#include "support/RecordingIRPage.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/DeviceCheck.h"
#include "ui/IRRenameWindow.h"
#include "ui/ResultAlert.h"

namespace
{
    // Builds the progress look-and-feel with this title, which is handed to each progress window
    // below.
    std::unique_ptr<juce::LookAndFeel> progressLook (const juce::String& title)
    {
        return StoreProgressWindow::makeLook (title);
    }
}

class IRActionsGallery : public StoresTest
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";

        StoresTest::SetUp();
        look.installAsDefault();   // the program's fonts, which hold the Chinese glyphs

        // Each seed comes from the name's hash, so every run draws the same four IRs.
        for (auto name : { "Hall", "Plate", "Room", "Spring" })
            volume->addIR (name, 1, 0.05, 1 + (int) juce::String (name).hash() % 50);

        listVolumeIRs();
        presets().loadPresetFiles();
    }

    void TearDown() override
    {
        // The default look-and-feel is reset before the member look is destroyed. The typeface
        // cache is cleared so that no typeface loaded under that look outlives it.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
        StoresTest::TearDown();
    }

    DefaultLookAndFeel look;

    // Snapshots the modal window that opens, then closes it.
    static void snapshotModal (GallerySheet& sheet, const juce::String& caption)
    {
        // Waits until a modal component is showing, then pumps once more so pending messages are
        // handled before the snapshot. It then snapshots the component and ends its modal state.
        // The assertion fails with the caption if nothing appears.
        juce::Component* modal = nullptr;
        ASSERT_TRUE (pumpMessagesUntil ([&] { modal = juce::Component::getCurrentlyModalComponent(); return modal != nullptr && modal->isShowing(); }))
            << caption;
        pumpPendingMessages();
        sheet.add (caption, modal->createComponentSnapshot (modal->getLocalBounds()));
        modal->exitModalState (0);
        pumpPendingMessages();
    }

    // Snapshots a progress window half-way, without running its worker.
    static void snapshotProgress (GallerySheet& sheet, const juce::String& caption, juce::ThreadWithProgressWindow& window)
    {
        // The worker thread is never started, so the alert is made modal by hand and its bar set
        // to half. The wait ends only once the alert is showing and its bar reads 0.5.
        auto* alert = window.getAlertWindow();
        window.setProgress (0.5);
        alert->enterModalState (true, nullptr, false);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return alert->isShowing() && getAlertProgressShown (*alert) == 0.5; })) << caption;
        pumpPendingMessages();
        sheet.add (caption, alert->createComponentSnapshot (alert->getLocalBounds()));
        alert->exitModalState (0);
        // Ending the modal state does not hide a component, so the alert is hidden as well.
        alert->setVisible (false);
        pumpPendingMessages();
    }
};

TEST_F (IRActionsGallery, AlertsPromptsDialogsAndProgressWindows)
{
    TemporaryFolder out;

    // Each language in galleryLanguages gets its own 1400-wide sheet, written as ir_actions_ plus
    // that language's suffix.
    for (const auto& language : galleryLanguages)
    {
        ScopedGalleryLanguage scopedLanguage (language);
        GallerySheet sheet (juce::String ("IR file actions (") + language.suffix + ")", 1400);
        const auto hall = volume->getIRFolder().getChildFile ("Hall.hrir");

        // True offers the "Don't show this again" box, used when several files conflict; false
        // gives the single-row form.
        IRActionAlerts::askToReplace (hall, true, [] (bool, bool) {});
        snapshotModal (sheet, "conflict prompt, several files");
        IRActionAlerts::askToReplace (hall, false, [] (bool, bool) {});
        snapshotModal (sheet, "conflict prompt, one row");
        // An empty list is enough to bring up the confirmation for the snapshot.
        IRActionAlerts::confirmDelete ({});
        snapshotModal (sheet, "delete confirmation");

        showResultAlert (TRANS ("Import Failed"), TRANS ("Exceeded IR storage limit (1024)."));
        snapshotModal (sheet, "limit");
        // A file name with non-ASCII bytes, shown above the unsupported-characters text.
        showResultAlert (TRANS ("Import IR"), juce::String::fromUTF8 ("Caf\xc3\xa9.wav") + "\n"
                                + TRANS ("The audio file name you selected contains unsupported characters. please try again."));
        snapshotModal (sheet, "characters");
        showResultAlert (TRANS ("Import IR"), "Hall:2.wav\n" + forbiddenFileNameMessage());
        snapshotModal (sheet, "forbidden characters");
        showResultAlert (TRANS ("Import IR"), ".dot.wav\n" + forbiddenFileNameMessage());
        snapshotModal (sheet, "hidden name");
        showResultAlert (TRANS ("Rename"), IRRenaming::describe (IRRenameResult::nameTaken));
        snapshotModal (sheet, "rename clash");
        showResultAlert (TRANS ("Rename"), IRRenaming::describe (IRRenameResult::moveFailed));
        snapshotModal (sheet, "rename failed");
        showResultAlert (TRANS ("Rename"), IRRenaming::describe (IRRenameResult::presetsNotSaved));
        snapshotModal (sheet, "rename, presets not saved");
        showResultAlert (TRANS ("Delete IR"), bankNotSavedMessage());
        snapshotModal (sheet, "delete, presets not saved");
        // The pedal's own IR folder is refused as an export target with an alert, and that alert
        // is the modal snapshotted next.
        ASSERT_FALSE (checkExportFolder (volume->getIRFolder(), TRANS ("Export IR")));
        snapshotModal (sheet, "export into the pedal");
        showResultAlert (TRANS ("Import IR"), "Hall.wav\n" + TRANS ("File import failed."));
        snapshotModal (sheet, "import result");
        showResultAlert (TRANS ("Delete IR"), "Hall.hrir\n" + TRANS ("Failed to delete, please try again."));
        snapshotModal (sheet, "delete result");
        // A job that names only Hall.hrir as the file that failed, used for the export result
        // text.
        IRExportJob failed;
        failed.failedFileName = "Hall.hrir";
        showResultAlert (TRANS ("Export IR"), ExportDisk::describeOutcome (failed));
        snapshotModal (sheet, "export result");

        {
            // snapshotModal ends the rename dialog's modal state, but the window may still exist,
            // so it is closed through its close button if it is still alive.
            juce::Component::SafePointer<IRRenameWindow> rename (IRRenameWindow::show ("Hall", [] (juce::String) {}));
            snapshotModal (sheet, "rename dialog");
            if (rename != nullptr)
                rename->closeButtonPressed();
            pumpPendingMessages();
        }

        RecordingIRPage page;
        {
            // Progress windows built with empty inputs and never started. Each is destroyed at the
            // end of its block, after its half-way snapshot.
            ImportDisk importing ({}, {}, page, -1, progressLook (TRANS ("Importing...")));
            snapshotProgress (sheet, "import progress", importing);
        }
        {
            IRDeleteJob job;
            DeleteIRDisk deleting (job, page, progressLook (TRANS ("Deleting...")));
            snapshotProgress (sheet, "delete progress", deleting);
        }
        {
            ExportDisk exporting ({}, {}, progressLook (TRANS ("Exporting...")));
            snapshotProgress (sheet, "export progress", exporting);
        }

        {
            // Ticks indices 1 and 2 before the snapshot, and Cancel then closes the window.
            juce::Component::SafePointer<ExportIRWindow> window (ExportIRWindow::show (out.getFile(), { 1, 2 }));
            ASSERT_TRUE (pumpMessagesUntil ([&] { return window != nullptr && window->isShowing(); }));
            pumpPendingMessages();
            sheet.add ("IR export window", window->createComponentSnapshot (window->getLocalBounds()));
            window->chooser.cancelButton.triggerClick();
            EXPECT_TRUE (pumpMessagesUntil ([&] { return window == nullptr; }));
        }

        EXPECT_TRUE (sheet.write (juce::String ("ir_actions_") + language.suffix + ".png"));
    }
}
