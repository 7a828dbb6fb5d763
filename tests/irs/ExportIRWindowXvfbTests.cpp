// The IR export window and its progress window, in real windows: run under Xvfb (the test
// command does; locally use xvfb-run). Skipped without a display.

#include "core/DeviceRoot.h"
#include "irs/ExportIRWindow.h"
#include "platform/VolumesRoot.h"
#include "stores/StoresFixture.h"
#include "support/AlertText.h"
#include "support/MessagePump.h"
#include "ui/MVAlertWindowLookAndFeel.h"

namespace
{
    // Walks the top-level windows from the last index down and returns the first showing
    // AlertWindow whose look-and-feel is an MVAlertWindowLookAndFeel with this title. The title is
    // read from the look-and-feel, not the window's name, so an alert drawn with any other
    // look-and-feel never matches. Returns nullptr when none does.
    juce::AlertWindow* findAlert (const juce::String& title)
    {
        for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                if (alert->isShowing())
                    if (auto* look = dynamic_cast<MVAlertWindowLookAndFeel*> (&alert->getLookAndFeel()))
                        if (look->title == title)
                            return alert;
        return nullptr;
    }
}

class ExportIRWindowTest : public StoresTest
{
protected:
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";

        StoresTest::SetUp();

        // The seeds are 1, 2 and 3, one per IR, taken from the array's size before each add.
        for (auto name : { "A", "B", "C" })
            irs.add (volume->addIR (name, 1, 0.05, irs.size() + 1));

        listVolumeIRs();
        presets().loadPresetFiles();
    }

    // Clicks OK on any Export IR or Operation failed alert a test left, on each pump, until no
    // modal component remains, and fails if one stays. The volume roots are reset afterwards
    // because the withdrawn-volume case changes them.
    void TearDown() override
    {
        EXPECT_TRUE (pumpMessagesUntil ([]
        {
            for (auto title : { "Export IR", "Operation failed" })
                if (auto* alert = findAlert (title))
                    alert->triggerButtonClick (TRANS ("OK"));

            return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0;
        })) << "a window the test left open did not close";

        platform::setVolumesRootsForTesting ({});
        StoresTest::TearDown();
    }

    juce::StringArray exportedNames() const
    {
        juce::StringArray names;

        for (const auto& file : out.getFile().findChildFiles (juce::File::findFiles, false, "*"))
            names.add (file.getFileName());

        // Sorted so that comparisons do not depend on the order in which the folder lists its
        // files.
        names.sort (true);
        return names;
    }

    juce::Array<juce::File> irs;
    TemporaryFolder out;
};

// Ticks indices 2 and 0, C and A. The folder already holds a C.hrir of the user's, so the export
// writes C (1).hrir beside it and leaves the user's file as it was, giving A.hrir, C (1).hrir and
// C.hrir.
TEST_F (ExportIRWindowTest, ExportCopiesTheTickedIRsBehindItsProgressWindow)
{
    out.getFile().getChildFile ("C.hrir").replaceWithText ("the user's own C");

    // The SafePointer turns null once the window is deleted, which is how the test sees it close.
    juce::Component::SafePointer<ExportIRWindow> window (ExportIRWindow::show (out.getFile(), { 2, 0 }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window != nullptr && window->isShowing(); }));
    EXPECT_EQ (window->getName(), "Export Hrir");
    EXPECT_EQ (window->getBounds(), LibraryDialogWindow::getCentredBounds());
    EXPECT_FALSE (window->chooser.presetMode);

    window->chooser.exportButton.triggerClick();

    ASSERT_TRUE (pumpMessagesUntil ([] { return findAlert ("Export IR") != nullptr; }));
    EXPECT_EQ (getAlertMessage (*findAlert ("Export IR")), "Export success!");
    EXPECT_TRUE (pumpMessagesUntil ([&] { return window == nullptr; }));
    EXPECT_EQ (exportedNames(), juce::StringArray ({ "A.hrir", "C (1).hrir", "C.hrir" }));
    EXPECT_EQ (out.getFile().getChildFile ("C.hrir").loadFileAsString(), "the user's own C");
}

TEST_F (ExportIRWindowTest, AnEmptyListOffersNothingToExport)
{
    disk().irList.clear();
    juce::Component::SafePointer<ExportIRWindow> window (ExportIRWindow::show (out.getFile(), {}));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window != nullptr && window->isShowing(); }));
    // With no rows the export button is disabled, so only Cancel can close the window.
    EXPECT_FALSE (window->chooser.exportButton.isEnabled());

    window->chooser.cancelButton.triggerClick();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return window == nullptr; }));
    EXPECT_TRUE (exportedNames().isEmpty());
}

TEST_F (ExportIRWindowTest, AWindowWhoseIRsHaveGoneCopiesNothing)
{
    struct Case { const char* name; std::function<void()> meanwhile; };
    TemporaryFolder noVolumes;

    // The list rebuilt first: the volume is still there, so only the window's own check stops it.
    const Case cases[] = {
        { "list rebuilt", [&]
            {
                // Deletes A and re-lists, so the list no longer matches what the open window was
                // shown with.
                irs[0].deleteFile();
                listVolumeIRs();
            } },
        { "volume withdrawn", [&]
            {
                // Points the volume search at an empty folder and clears the device volume and the
                // IR list, so no volume is found.
                platform::setVolumesRootsForTesting ({ noVolumes.getFile().getFullPathName() });
                setDeviceVolume ({}, {}, DeviceVolumeSource::none);
                disk().clearIRList();
            } },
    };

    for (const auto& c : cases)
    {
        juce::Component::SafePointer<ExportIRWindow> window (ExportIRWindow::show (out.getFile(), { 0, 1 }));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return window != nullptr && window->isShowing(); })) << c.name;

        c.meanwhile();
        window->chooser.exportButton.triggerClick();

        ASSERT_TRUE (pumpMessagesUntil ([] { return findAlert ("Operation failed") != nullptr; })) << c.name;
        EXPECT_EQ (getAlertMessage (*findAlert ("Operation failed")), "Connection error. Please restart the software.") << c.name;
        EXPECT_TRUE (pumpMessagesUntil ([&] { return window == nullptr; })) << c.name;
        // Each case closes its own alert, so the next case's findAlert cannot match this one's.
        findAlert ("Operation failed")->triggerButtonClick ("OK");
        pumpPendingMessages();
        EXPECT_TRUE (exportedNames().isEmpty()) << c.name;
    }
}
