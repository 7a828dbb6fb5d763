// Gallery sheets of the maintenance pages, their alerts and their progress windows, in English
// and Chinese. Windows need a display: run under Xvfb.

#include "core/AppConstants.h"
#include "core/AppProperties.h"
#include "core/ConstVar.h"
#include "link/FirmwareManager.h"
#include "maintenance/CheckUpdate.h"
#include "maintenance/DownloadFileWindow.h"
#include "maintenance/FactoryVersionWindow.h"
#include "maintenance/FactoryResetProgressWindow.h"
#include "maintenance/MVFirmwareView.h"
#include "maintenance/MVHelpView.h"
#include "maintenance/MVSoftwareView.h"
#include "maintenance/SaveBackupProgressWindow.h"
#include "maintenance/VersionsManager.h"
#include "support/FirmwareFileBuilder.h"
#include "support/GallerySheet.h"
#include "support/LinkTestRig.h"
#include "support/MessagePump.h"
#include "support/TemporaryFolder.h"
#include "support/UnsavableSettings.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/SettingsChoice.h"

#include <gtest/gtest.h>

namespace
{
    const juce::Colour maintenancePageBackground (0xff1b1f22);

    // Each test builds a gallery sheet for every gallery language, adds snapshots of pages, modal
    // alerts or progress windows, and writes one PNG per language.
    struct MaintenanceGallery : public ::testing::Test
    {
        void SetUp() override
        {
            if (! hasDisplay())
                GTEST_SKIP() << "needs a display (run under xvfb-run)";

            // Version records are cleared, so marks appear only where a test adds a record.
            VersionsManager::getInstance()->clear();
            // Installed as the default, so every page and window captured uses this look and feel.
            laf.installAsDefault();
        }

        void TearDown() override
        {
            VersionsManager::getInstance()->clear();
            // The default is reset before the member look and feel is destroyed. The typeface
            // cache is cleared so fonts loaded for one language do not carry over.
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
            juce::Typeface::clearTypefaceCache();
        }

        DefaultLookAndFeel laf;

        // addModal captures the currently modal component and fails if there is none; the caption
        // identifies which snapshot failed.
        static void snapshotModal (GallerySheet& sheet, const juce::String& caption)
        {
            EXPECT_TRUE (sheet.addModal (caption)) << caption;
        }

        static void alert (GallerySheet& sheet, const char* caption, const char* title, const char* message,
                           juce::Array<juce::String> buttons)
        {
            // Button texts, titles and messages go through juce::translate, so the same English
            // keys appear in the language currently in scope.
            juce::Array<juce::String> translated;
            for (const auto& b : buttons)
                translated.add (juce::translate (b));

            // The alert opens modally and stays open, so snapshotModal can capture it.
            ConstVar::getInstance()->getMVAlertWindow (juce::translate (title), juce::translate (message), translated, nullptr, false);
            snapshotModal (sheet, caption);
        }

        // A progress window as it shows while its worker runs (not launched: no work is done).
        template <typename Window>
        static void progressWindow (GallerySheet& sheet, const char* caption, std::unique_ptr<Window> window)
        {
            // The window is captured as built and never launched; the unique_ptr destroys it when
            // this returns.
            EXPECT_TRUE (sheet.addProgressWindow (caption, *window)) << caption;
        }
    };
}

TEST_F (MaintenanceGallery, SoftwareAndHelpPages)
{
    for (const auto& language : galleryLanguages)
    {
        // Sets the language for this iteration only.
        const ScopedGalleryLanguage scoped (language);
        GallerySheet sheet (juce::String ("Software and help pages (") + language.suffix + ")", 1600);

        {
            // The software page is painted once without records and once with a newer one, to show
            // the mark appearing.
            MVSoftwareView page;
            page.setSize (750, 420);
            page.createComponentSnapshot (page.getLocalBounds());   // paint sets the mark
            sheet.add ("software page", page, maintenancePageBackground);

            // A newer software version makes the next paint set the mark. The record is cleared
            // before the help page, so it does not carry into later snapshots.
            VersionRecord newer;
            newer.version = "9.0.0";
            VersionsManager::getInstance()->addRecord (newer);
            page.createComponentSnapshot (page.getLocalBounds());
            sheet.add ("software page, newer software: the mark", page, maintenancePageBackground);
            VersionsManager::getInstance()->clear();
        }

        {
            MVHelpView page;
            page.setSize (750, 420);
            sheet.add ("help page", page, maintenancePageBackground);
        }

        EXPECT_TRUE (sheet.write (juce::String ("maintenance_pages_") + language.suffix + ".png"));
    }
}

TEST_F (MaintenanceGallery, AlertsAndProgressWindows)
{
    for (const auto& language : galleryLanguages)
    {
        const ScopedGalleryLanguage scoped (language);
        GallerySheet sheet (juce::String ("Maintenance alerts and progress windows (") + language.suffix + ")", 1600);

        // As the captions show, the first argument picks software or firmware, the second whether
        // a newer version was found, and the third the version shown; the four calls cover every
        // pairing.
        CheckUpdate::showResult (true, false, "1.0.2");
        snapshotModal (sheet, "software: latest version");
        CheckUpdate::showResult (true, true, "1.0.10");
        snapshotModal (sheet, "software: new version");
        CheckUpdate::showResult (false, true, "1.2.4");
        snapshotModal (sheet, "firmware: new version");
        CheckUpdate::showResult (false, false, "0.0");
        snapshotModal (sheet, "firmware: latest version");

        alert (sheet, "font size changed", "Font size", "Please restart this app to change Font Size.", { "OK" });
        alert (sheet, "language changed", "Software language", "Please restart this app to change language.", { "OK" });

        {
            // A choice the settings file could not keep: the alert as saving it shows it.
            const UnsavableSettings unsavable;
            // While unsavable is alive, saving the font size choice fails, returns false and
            // leaves its alert open for the snapshot.
            auto settings = createAppProperties();
            settings->getUserSettings()->setValue (SETTINGS_KEY_FONT_SIZE, "2");
            EXPECT_FALSE (saveSettingsChoice (*settings));
            snapshotModal (sheet, "a choice that could not be saved");
        }

        alert (sheet, "backup: confirmation", "Save Backup", "About to back up the current device data?", { "Cancel", "OK" });
        alert (sheet, "backup: success", "Backup", "Save the backup successfully.", { "OK" });
        alert (sheet, "backup: failure", "Backup", "Save the backup failed, please try again!", { "OK" });
        alert (sheet, "backup: saved without its date", "Backup", "The backup was saved, but its date could not be recorded.", { "OK" });
        alert (sheet, "restore: confirmation", "Load Backup", "Loading the backup will overwrite the current data on the device. Please confirm whether to proceed?", { "Cancel", "OK" });
        alert (sheet, "restore: success", "Load Backup", "Loading the backup is complete. Please restart the program.", { "OK" });
        alert (sheet, "restore: failure", "Load Backup", "Backup failed, please try again!", { "OK" });
        alert (sheet, "factory reset: confirmation", "Factory Reset", "Existing data will be overwritten. Confirm factory reset?", { "Cancel", "OK" });
        alert (sheet, "factory reset: success", "Factory Reset", "The factory is restored. Please restart the program.", { "OK" });
        alert (sheet, "factory reset: failure", "Factory Reset", "Factory Reset failed, please try again!", { "OK" });
        alert (sheet, "factory reset: the last-data question", "Factory Reset", "Whether to use the last data to restore factory Settings?", { "Cancel", "OK" });
        alert (sheet, "factory reset: download failed", "Factory Reset", "File download failed, please check the network connection.", { "OK" });
        alert (sheet, "help: copied", "Copy", "Copy success!", { "OK" });

        progressWindow (sheet, "Saving...", std::make_unique<SaveBackupProgressWindow> (nullptr));
        // The flag picks the text: true shows the load wording and false the reset wording.
        progressWindow (sheet, "Loading...", std::make_unique<FactoryResetProgressWindow> (true));
        progressWindow (sheet, "Resetting...", std::make_unique<FactoryResetProgressWindow> (false));
        // The addresses are never fetched, because these windows are not launched.
        progressWindow (sheet, "Resetting...: asking for the factory data's version", std::make_unique<FactoryVersionWindow> ("http://127.0.0.1:9/none"));
        progressWindow (sheet, "Downloading", std::make_unique<DownloadFileWindow> ("http://127.0.0.1:9/none", juce::File(), 0));

        EXPECT_TRUE (sheet.write (juce::String ("maintenance_alerts_") + language.suffix + ".png"));
    }
}

TEST_F (MaintenanceGallery, FirmwarePageAndItsAlerts)
{
    // The rig gives the firmware page a link to use. The firmware file is written once and reused
    // for every language.
    const LinkTestRig rig;
    const TemporaryFolder folder;
    auto builder = FirmwareFileBuilder::withSections (10, 0, 0, 0);
    // Flags 1 gives a three-part version text on the page.
    builder.flags = 1;
    const auto file = builder.writeTo (folder.getFile().getChildFile ("quorvel_firmware.bin"));

    for (const auto& language : galleryLanguages)
    {
        const ScopedGalleryLanguage scoped (language);
        GallerySheet sheet (juce::String ("Firmware page and its alerts (") + language.suffix + ")", 1600);

        {
            MVFirmwareView page;
            page.setSize (770, 600);
            page.createComponentSnapshot (page.getLocalBounds());
            sheet.add ("firmware page, empty", page, maintenancePageBackground);

            // These fields are set directly to show a known device version and an earlier backup.
            page.currentFirmwareText = "V 1.1.0";
            page.backupTimeText = "2026/12/14";
            page.loadBackupButton->setEnabled (true);
            // sendNotificationSync makes the page read the file at once, so the next snapshot
            // shows its version.
            page.firmwareFileChooser.setCurrentFile (file, false, juce::sendNotificationSync);
            page.createComponentSnapshot (page.getLocalBounds());
            sheet.add ("firmware page, a file chosen", page, maintenancePageBackground);

            // A record newer than this device version makes the next paint set the mark.
            VersionsManager::getInstance()->setDeviceFirmwareText ("V 1.1.0");
            VersionRecord newer;
            newer.fmwrVer = "V 1.2.3";
            VersionsManager::getInstance()->addRecord (newer);
            page.createComponentSnapshot (page.getLocalBounds());   // paint sets the mark
            sheet.add ("firmware page, newer firmware: the mark", page, maintenancePageBackground);
            VersionsManager::getInstance()->clear();
        }

        alert (sheet, "a folder or a short file chosen", "Firmware Update", "Wrong file path!", { "OK" });
        alert (sheet, "Update now: file not compatible", "Update Firmware", "The firmware file is not compatible with your device.", { "OK" });
        alert (sheet, "Update now: no pedal", "Operation failed", "Connection error. Please restart the software.", { "OK" });

        EXPECT_TRUE (sheet.write (juce::String ("firmware_page_") + language.suffix + ".png"));
    }

    // Choosing the file above set the path on the FirmwareManager singleton, which outlives this
    // test, so it is cleared here.
    FirmwareManager::getInstance()->clearFirmwarePath();
}
