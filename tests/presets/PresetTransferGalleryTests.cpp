// Gallery sheets of the preset import dialog, the export chooser in both modes, and the
// import's and export's progress windows and alerts, in English and Chinese. The alerts and
// progress windows need a display: run under Xvfb.

#include "core/ConstVar.h"
#include "presets/MVImportPreset.h"
#include "presets/PresetProgressWindows.h"
#include "stores/StoresFixture.h"
#include "support/GallerySheet.h"
#include "support/MessagePump.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/DeviceCheck.h"
#include "ui/MVExportIR.h"

namespace
{
    // The background colour each dialog is drawn on in the gallery sheet.
    const juce::Colour dialogBackground (0xff293033);

    // Builds a pedal whose 200 presets cycle through eight names, one of them empty, and an IR
    // list of 1024 entries, so the dialogs show full lists.
    class PresetTransferGallery : public StoresTest
    {
    protected:
        void SetUp() override
        {
            // Skips before the base SetUp runs, so TearDown checks the display too and returns
            // without undoing anything.
            if (! hasDisplay())
                GTEST_SKIP() << "needs a display (run under xvfb-run)";

            StoresTest::SetUp();
            // Installing the look and feel as the default makes every dialog and alert draw with
            // it.
            laf.installAsDefault();

            const char* names[] = { "Clean Hall", "Big Room", "", "Shimmer", "Plate 80s", "Spring Tank", "Dark Cave", "Init" };
            PresetRecord records[200];
            // Slots cycle through the eight names by slot % 8, so slots 2, 10, 18 and so on get
            // the empty name.
            for (int slot = 0; slot < 200; ++slot)
                records[slot] = PedalVolume::makeRecord (names[slot % 8]);
            volume->writeBank (records, false);
            ASSERT_TRUE (presets().loadPresetFiles());

            for (int i = 0; i < 1024; ++i)
            {
                IRInfo entry;
                // The IR paths point at no real files; the list only needs names to show.
                entry.path = "/nowhere/IR " + juce::String (i + 1) + ".hrir";
                entry.name = "Room IR " + juce::String (i + 1);
                disk().irList.add (entry);
            }
        }

        void TearDown() override
        {
            if (! hasDisplay())
                return;

            // Removes the default look and feel before the member it points at is destroyed, and
            // clears cached typefaces so the fonts of one language do not carry into the next
            // test.
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
            juce::Typeface::clearTypefaceCache();
            StoresTest::TearDown();
        }

        // Opens the app's alert window and captures the current modal component onto the sheet;
        // the check fails if no alert became modal.
        static void alert (GallerySheet& sheet, const juce::String& caption, const juce::String& title, const juce::String& message)
        {
            ConstVar::getInstance()->getMVAlertWindow (title, message, { TRANS ("OK") }, nullptr, false);
            EXPECT_TRUE (sheet.addModal (caption)) << caption;
        }

        // Sizes the dialog, refreshes its list and pumps messages so layout settles before the
        // sheet draws it on the dialog background.
        static void show (GallerySheet& sheet, const char* caption, TickListDialog& dialog)
        {
            dialog.setSize (420, 459);
            dialog.listBox.updateContent();
            pumpPendingMessages();
            sheet.add (caption, dialog, dialogBackground);
        }

        // Makes n file paths under /tmp without creating the files; the import dialog only needs
        // their names.
        static juce::Array<juce::File> files (int n)
        {
            juce::Array<juce::File> result;
            for (int i = 0; i < n; ++i)
                result.add (juce::File ("/tmp/Preset " + juce::String (i) + ".preset"));
            return result;
        }

        DefaultLookAndFeel laf;
    };
}

TEST_F (PresetTransferGallery, ImportDialogAndExportChooser)
{
    // Each language gets its own sheet and PNG; the scoped language is restored when the iteration
    // ends.
    for (const auto& language : galleryLanguages)
    {
        const ScopedGalleryLanguage scoped (language);
        GallerySheet sheet (juce::String ("Preset import dialog and export chooser (") + language.suffix + ")", 1400);

        {
            // Each dialog lives in its own block, so it is destroyed before the next one is built.
            MVImportPreset dialog (files (3));
            show (sheet, "import: nothing ticked", dialog);
        }
        {
            MVImportPreset dialog (files (3));
            dialog.allSelectButton.setToggleState (true, juce::sendNotificationSync);
            show (sheet, "import: k = n (All Select)", dialog);
        }
        {
            MVImportPreset dialog (files (2));
            dialog.setSize (420, 459);
            dialog.listBox.updateContent();
            pumpPendingMessages();

            // Ticks rows 0, 1 and 5 with only two files, the caption's k > n case; a row with no
            // cell is skipped.
            for (auto row : { 0, 1, 5 })
                if (auto* cell = dialog.getCellForRow (row))
                    cell->tickBox.triggerClick();

            pumpPendingMessages();
            show (sheet, "import: k > n, warning", dialog);
        }
        {
            // Preset mode with rows 2 and 5 pre-ticked, which the caption shows as 003 and 006.
            MVExportIR chooser (true, { 2, 5 });
            show (sheet, "export, preset mode: rows 003 and 006 pre-ticked", chooser);
        }
        {
            MVExportIR chooser (false, {});
            chooser.allSelectButton.setToggleState (true, juce::sendNotificationSync);
            // Scrolls to the last of the 1024 rows, so the sheet shows the end of the list.
            chooser.listBox.scrollToEnsureRowIsOnscreen (1023);
            show (sheet, "export, IR mode: 1024 IRs, All Select", chooser);
        }

        EXPECT_TRUE (sheet.write (juce::String ("preset_transfer_dialogs_") + language.suffix + ".png"));
    }
}

TEST_F (PresetTransferGallery, ProgressWindowsAndAlerts)
{
    for (const auto& language : galleryLanguages)
    {
        const ScopedGalleryLanguage scoped (language);
        GallerySheet sheet (juce::String ("Preset import and export: progress and alerts (") + language.suffix + ")", 1600);

        // The progress windows are built with empty inputs, only to show how they look.
        ImportPresetProgressWindow importing (nullptr, {}, {});
        EXPECT_TRUE (sheet.addProgressWindow ("Importing...", importing));
        ExportPresetProgressWindow exporting ({});
        EXPECT_TRUE (sheet.addProgressWindow ("Exporting...", exporting));

        PresetTransfer::ImportJob imported;
        imported.succeeded = true;
        alert (sheet, "import: success", TRANS ("Import Preset"), PresetTransfer::getResultMessage (imported));

        // Each import stop is paired with its caption; the failed file name gives each alert its
        // first line.
        const std::pair<PresetTransfer::ImportStop, const char*> stops[] = {
            { PresetTransfer::ImportStop::notCompatible, "import: not compatible" },
            { PresetTransfer::ImportStop::writeFailed, "import: write failed" },
            { PresetTransfer::ImportStop::missing, "import: file gone" },
        };

        for (const auto& [stop, caption] : stops)
        {
            PresetTransfer::ImportJob failed;
            failed.stop = stop;
            failed.failedFileName = "Big Room.preset";
            alert (sheet, caption, TRANS ("Import Preset"), PresetTransfer::getResultMessage (failed));
        }

        // These alerts have no job behind them, so their messages are passed as literal translated
        // strings.
        alert (sheet, "import: more than 200 files", TRANS ("Import Preset"),
               TRANS ("The number of selected files is greater than the number that can be imported. Delete them and try again."));

        PresetTransfer::ExportJob exported;
        exported.succeeded = true;
        alert (sheet, "export: success", TRANS ("Export Preset"), PresetTransfer::getResultMessage (exported));

        PresetTransfer::ExportJob refused;
        refused.nameError = true;
        refused.badFileName = "A/B.preset";
        alert (sheet, "export: forbidden name", TRANS ("Export Preset"), PresetTransfer::getResultMessage (refused));

        PresetTransfer::ExportJob unwritten;
        unwritten.writeFailed = true;
        unwritten.failedFileName = "Shimmer.preset";
        alert (sheet, "export: write failed", TRANS ("Export Preset"), PresetTransfer::getResultMessage (unwritten));

        alert (sheet, "export: nothing ticked", TRANS ("Export Preset"),
               TRANS ("Please select target locations that you want to export your presets"));
        alert (sheet, "export IR: nothing ticked", TRANS ("Export IR"),
               TRANS ("Please select target locations that you want to export your IRs"));
        alert (sheet, "pedal gone", TRANS ("Operation failed"), TRANS ("Connection error. Please restart the software."));
        // The check refuses the pedal's IR folder and opens its alert, which the next line
        // captures.
        EXPECT_FALSE (checkExportFolder (volume->getIRFolder(), TRANS ("Export Preset")));
        EXPECT_TRUE (sheet.addModal ("export: a folder on the pedal"));

        EXPECT_TRUE (sheet.write (juce::String ("preset_transfer_alerts_") + language.suffix + ".png"));
    }
}
