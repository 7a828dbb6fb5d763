// The page's "Import Preset" and "Export Preset" roads in real windows, from the button click
// to the progress window's end: run under Xvfb (the test command does). Skipped without a display.

#include "core/PageCommands.h"
#include "presets/ExportPresetWindow.h"
#include "presets/ImportPresetWindow.h"
#include "presets/PresetPageFixture.h"
#include "presets/PresetRowActions.h"
#include "support/ScriptedFileChooser.h"

namespace
{
    template <typename WindowType>
    WindowType* findWindow()
    {
        // Walks the top-level windows from the last index down, and skips any window that is
        // closing, so a window on its way out is never returned.
        for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
            if (auto* window = dynamic_cast<WindowType*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                if (! window->isClosing())
                    return window;
        return nullptr;
    }

    template <typename WindowType>
    WindowType* waitForWindow()
    {
        WindowType* window = nullptr;
        // Pumps messages until a window of this type exists and is showing. On timeout it returns
        // null, so the caller's ASSERT_NE fails the test.
        const auto shown = pumpMessagesUntil ([&] { return (window = findWindow<WindowType>()) != nullptr && window->isShowing(); });
        return shown ? window : nullptr;
    }
}

class MVPresetViewTransfersTest : public PresetPageTest
{
protected:
    void SetUp() override
    {
        // The display check comes before the base set-up, so a skipped test builds no page.
        if (! hasDisplay())
            GTEST_SKIP() << "needs a display (run under xvfb-run)";

        PresetPageTest::SetUp();

        int32_t order[200];
        // Position i shows slot (i + 50) mod 200. Position 0 shows slot 50, and position 150 shows
        // slot 0; the tests below rely on this shift.
        for (int i = 0; i < 200; ++i)
            order[i] = (i + 50) % 200;

        loadAndBuild (order);

        // Slots 0 to 2 are exported to three source files, which the import tests then pick.
        for (int slot = 0; slot < 3; ++slot)
        {
            auto file = sources.getFile().getChildFile ("Source " + juce::String (slot) + ".preset");
            ASSERT_TRUE (presets().exportPresetFile (slot, file));
            files.add (file);
        }
    }

    // Answers each file choice the page makes with the scripted pick or cancel, and records every
    // request's flags and patterns.
    ScriptedFileChooser chooser;
    TemporaryFolder sources, exports;
    juce::Array<juce::File> files;
};

TEST_F (MVPresetViewTransfersTest, ImportPresetRunsFromTheButtonToTheRefreshedPage)
{
    // The chooser hands back the three files. The click opens the chooser first and the import
    // dialog after it.
    chooser.pick (files);
    page->importButton->triggerClick();

    auto* window = waitForWindow<ImportPresetWindow>();
    ASSERT_NE (window, nullptr);
    ASSERT_EQ (chooser.getRequests().size(), 1u);
    EXPECT_TRUE ((chooser.getRequests()[0].flags & juce::FileBrowserComponent::canSelectMultipleItems) != 0);
    EXPECT_TRUE (chooser.getRequests()[0].filePatterns.contains ("*.preset"));

    // Positions 10, 11, 12 show slots 60, 61, 62.
    window->dialog.tickedRows = { 12, 10, 11 };
    // The ticks are set straight on the dialog, out of order, and the action button is enabled
    // before the import button is clicked.
    window->dialog.actionButton.setEnabled (true);
    window->dialog.importButton.triggerClick();

    // After success, the window is gone, the page's pointer to it is cleared, and the parent has
    // received exactly one presetsImported command.
    EXPECT_EQ (answerAlert(), "Import Preset / Import success!");
    EXPECT_EQ (findWindow<ImportPresetWindow>(), nullptr);
    EXPECT_EQ (page->importProgressWindow, nullptr);
    EXPECT_EQ (parent.commands, std::vector<int> ({ PageCommands::presetsImported }));

    // Although the rows were ticked out of order, file i is expected in slot 60 + i. The files
    // therefore fill the ticked positions in ascending order.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (presets().copyRecord (60 + i).getNameText(), "Preset " + juce::String (i));
}

TEST_F (MVPresetViewTransfersTest, MoreThanTwoHundredFilesAreRefusedWithoutADialog)
{
    juce::Array<juce::File> tooMany;
    // 201 picks, cycling through the three files, is one more than the limit. An alert refuses
    // them before any dialog opens.
    for (int i = 0; i < 201; ++i)
        tooMany.add (files[i % 3]);

    chooser.pick (tooMany);
    page->importButton->triggerClick();

    EXPECT_EQ (answerAlert(), "Import Preset / The number of selected files is greater than the number that can be imported. Delete them and try again.");
    EXPECT_EQ (findWindow<ImportPresetWindow>(), nullptr);

    // Exactly 200 open the dialog.
    tooMany.removeLast();
    chooser.pick (tooMany);
    page->importButton->triggerClick();
    auto* window = waitForWindow<ImportPresetWindow>();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->dialog.files.size(), 200);
    // Cancel closes the dialog, and the wait makes sure it is gone before the test ends.
    window->dialog.cancelButton.triggerClick();
    EXPECT_TRUE (pumpMessagesUntil ([] { return findWindow<ImportPresetWindow>() == nullptr; }));
}

TEST_F (MVPresetViewTransfersTest, ExportPresetRunsFromTheButtonAndACancelledFolderChoiceDoesNothing)
{
    // A cancelled folder choice must open no export window. The extra pump gives a late window its
    // turn to appear.
    chooser.cancel();
    page->exportButton->triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([this] { return chooser.getRequests().size() == 1; }));
    pumpPendingMessages();
    EXPECT_EQ (findWindow<ExportPresetWindow>(), nullptr);
    // The export chooser asks for a folder, not for files.
    EXPECT_TRUE ((chooser.getRequests()[0].flags & juce::FileBrowserComponent::canSelectDirectories) != 0);

    chooser.pick ({ exports.getFile() });
    page->exportButton->triggerClick();

    auto* window = waitForWindow<ExportPresetWindow>();
    ASSERT_NE (window, nullptr);
    // Started from the button, the export window opens with nothing ticked.
    EXPECT_TRUE (window->chooser.tickedRows.isEmpty());

    window->chooser.tickedRows = { 1, 0 };
    window->chooser.exportButton.setEnabled (true);
    window->chooser.exportButton.triggerClick();

    EXPECT_EQ (answerAlert(), "Export Preset / \nExport success!");
    EXPECT_EQ (page->exportProgressWindow, nullptr);
    // The page clears its progress-window pointer at once, but the export window may close on a
    // later turn, so the test waits for it.
    EXPECT_TRUE (pumpMessagesUntil ([] { return findWindow<ExportPresetWindow>() == nullptr; }));

    // Positions 0 and 1 show slots 50 and 51.
    EXPECT_TRUE (exports.getFile().getChildFile ("Preset 50.preset").existsAsFile());
    EXPECT_TRUE (exports.getFile().getChildFile ("Preset 51.preset").existsAsFile());
}

TEST_F (MVPresetViewTransfersTest, ExportOfTheSelectedRowsStartsWithThemTicked)
{
    // Both roads ask to export positions 4 and 9: one by a direct call, the other through the row
    // menu. Each must open the window with those two rows ticked.
    const struct { const char* road; std::function<void()> start; } roads[] = {
        { "the page's batch export", [this] { page->batchExportFile ({ 4, 9 }); } },
        { "the row menu's Export",   [this]
          {
              // The first setSelected clears any other selection and the second adds to it, so 4
              // and 9 are both selected before the menu's Export runs on row 9.
              rowAt (4).setSelected (true, true);
              rowAt (9).setSelected (true, false);
              PresetRowActions::handleMenuResult (PresetRowActions::TreePointer (&tree()), 9, PresetRowActions::exportItem);
          } },
    };

    for (const auto& road : roads)
    {
        chooser.pick ({ exports.getFile() });
        road.start();

        auto* window = waitForWindow<ExportPresetWindow>();
        ASSERT_NE (window, nullptr) << road.road;
        EXPECT_EQ (window->chooser.tickedRows, juce::Array<int> ({ 4, 9 })) << road.road;
        // Cancelling ends each road, so the next road finds no window left over.
        window->chooser.cancelButton.triggerClick();
        EXPECT_TRUE (pumpMessagesUntil ([] { return findWindow<ExportPresetWindow>() == nullptr; })) << road.road;
    }
}

TEST_F (MVPresetViewTransfersTest, AFolderOnThePedalTakesNoExport)
{
    // The volume's IR folder is on the pedal. Choosing it brings an alert instead of an export
    // window.
    chooser.pick ({ volume->getIRFolder() });
    page->batchExportFile ({ 4 });

    EXPECT_EQ (answerAlert(), "Export Preset / Please choose a folder on the computer, not on the device.");
    EXPECT_EQ (findWindow<ExportPresetWindow>(), nullptr);
}
