// Gallery sheets of the firmware page and its alerts, in English and Chinese. Windows need a
// display: run under Xvfb.

#include "app/ConstVar.h"
#include "app/DefaultLookAndFeel.h"
#include "link/FirmwareManager.h"
#include "maintenance/MVFirmwareView.h"
#include "maintenance/VersionsManager.h"
#include "support/FirmwareFileBuilder.h"
#include "support/GallerySheet.h"
#include "support/LinkTestRig.h"
#include "support/MessagePump.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
    // Backdrop given to each page capture on the sheet; the alert captures are added without one.
    const juce::Colour pageBackground (0xff1b1f22);

    struct FirmwareGallery : public ::testing::Test
    {
        void SetUp() override
        {
            // Skipping also skips the body, but TearDown still runs, so its cleanup must work when
            // SetUp stopped here.
            if (! hasDisplay())
                GTEST_SKIP() << "needs a display (run under xvfb-run)";

            // Each run starts with no version records, since the page reads the shared
            // VersionsManager when it paints.
            VersionsManager::getInstance()->clear();
            laf.installAsDefault();
        }

        void TearDown() override
        {
            VersionsManager::getInstance()->clear();

            // Only a hub that already exists is touched, so cleanup never creates one.
            if (auto* hub = FirmwareManager::getInstanceWithoutCreating())
                hub->clearFirmwarePath();

            // The default look-and-feel is dropped before the member laf is destroyed with the
            // fixture, so the default never refers to a destroyed object.
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
            juce::Typeface::clearTypefaceCache();
        }

        DefaultLookAndFeel laf;
    };
}

TEST_F (FirmwareGallery, FirmwarePageAndAlerts)
{
    const LinkTestRig rig;
    const TemporaryFolder folder;
    // One file, written once, serves both languages.
    auto builder = FirmwareFileBuilder::withSections (10, 0, 0, 0);
    builder.flags = 1;
    const auto file = builder.writeTo (folder.getFile().getChildFile ("quorvel_firmware.bin"));

    // Each pass switches the translation, fills one sheet and writes it under the language's
    // suffix.
    for (const auto& language : galleryLanguages)
    {
        const ScopedGalleryLanguage scoped (language);
        GallerySheet sheet (juce::String ("Firmware page and its alerts (") + language.suffix + ")", 1600);

        {
            // The page lives in its own scope, so it is destroyed before the alerts are shown.
            MVFirmwareView page;
            page.setSize (770, 600);
            // The image is discarded: the call is made for the paint it causes before sheet.add
            // takes the page.
            page.createComponentSnapshot (page.getLocalBounds());
            sheet.add ("firmware page, empty", page, pageBackground);

            page.currentFirmwareText = "V 1.1.0";
            page.backupTimeText = "2026/12/14";
            page.loadBackupButton->setEnabled (true);
            // The synchronous notification lets the page react to the chosen file before the next
            // capture.
            page.firmwareFileChooser.setCurrentFile (file, false, juce::sendNotificationSync);
            page.createComponentSnapshot (page.getLocalBounds());
            sheet.add ("firmware page, a file chosen", page, pageBackground);

            // The device reports V 1.1.0 and a record offers V 1.2.3, so the page has a newer
            // version to mark.
            VersionsManager::getInstance()->setDeviceFirmwareText ("V 1.1.0");
            VersionRecord newer;
            newer.fmwrVer = "V 1.2.3";
            VersionsManager::getInstance()->addRecord (newer);
            page.createComponentSnapshot (page.getLocalBounds());   // paint sets the mark
            sheet.add ("firmware page, newer firmware: the mark", page, pageBackground);
            // Removes the record so the alerts and the next language start without it.
            VersionsManager::getInstance()->clear();
        }

        // Shows one alert, waits for it, captures it and closes it. A failed ASSERT inside returns
        // only from this lambda, so the next alert still runs.
        const auto alert = [&sheet] (const char* caption, const char* title, const char* message)
        {
            ConstVar::getInstance()->getMVAlertWindow (juce::translate (title), juce::translate (message),
                                                       { juce::translate ("OK") }, nullptr, false);
            juce::Component* modal = nullptr;
            // Waits until the alert is both modal and showing before it is captured.
            pumpMessagesUntil ([&] { modal = juce::Component::getCurrentlyModalComponent(); return modal != nullptr && modal->isShowing(); });
            ASSERT_NE (modal, nullptr) << caption;
            sheet.add (caption, modal->createComponentSnapshot (modal->getLocalBounds()));
            // Closing it and pumping before returning keeps the next call from finding this alert
            // as the modal component.
            modal->exitModalState (0);
            pumpPendingMessages();
        };

        alert ("a folder or a short file chosen", "Firmware Update", "Wrong file path!");
        alert ("Update now: file not compatible", "Update Firmware", "The firmware file is not compatible with your device.");
        alert ("Update now: no pedal", "Operation failed", "Connection error. Please restart the software.");

        // The suffix keeps the two languages' sheets from overwriting each other.
        EXPECT_TRUE (sheet.write (juce::String ("firmware_page_") + language.suffix + ".png"));
    }
}
