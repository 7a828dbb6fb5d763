/*
 * Runs preset imports and batch exports on a worker thread behind a progress window. start creates
 * the window on the heap and launches its thread. run performs the transfer, feeds progress to the
 * window, then ends the store work. threadComplete, on the message thread, notifies the page
 * (import only), queues the result alert, calls onGone and deletes the window.
 */
#include "presets/PresetProgressWindows.h"

#include "core/PageCommands.h"
#include "ui/ResultAlert.h"

namespace
{
    // Queued behind what is already posted, so that a command posted just before reaches its
    // target before the alert opens.
    void showResult (const juce::String& title, const juce::String& message)
    {
        // The strings are captured by value, so the alert outlives the window that asked for it.
        juce::MessageManager::callAsync ([title, message]
        {
            showResultAlert (title, message);
        });
    }
}

//==============================================================================
ImportPresetProgressWindow::ImportPresetProgressWindow (juce::Component* page, juce::Array<int> rows, juce::Array<juce::File> files)
    : StoreProgressWindow (makeLook (TRANS ("Importing..."))),
      presetView (page)
{
    job.rows = std::move (rows);
    job.files = std::move (files);
}

ImportPresetProgressWindow::~ImportPresetProgressWindow()
{
    // Waits up to ten seconds for the worker to stop before the members it uses are destroyed.
    stopThread (10000);
}

ImportPresetProgressWindow* ImportPresetProgressWindow::start (juce::Component* page, juce::Array<int> rows, juce::Array<juce::File> files)
{
    auto* window = new ImportPresetProgressWindow (page, std::move (rows), std::move (files));
    window->launchThread (juce::Thread::Priority::normal);
    return window;
}

void ImportPresetProgressWindow::run()
{
    PresetTransfer::importPresets (job, [this] (double progress) { setProgress (progress); });
    endStoreWork();
}

void ImportPresetProgressWindow::threadComplete (bool)
{
    // The page refreshes its rows before the user reads the outcome.
    if (presetView != nullptr)
        presetView->postCommandMessage (PageCommands::presetsImported);

    // The message is built from the job now, while the window still exists.
    showResult (TRANS ("Import Preset"), PresetTransfer::getResultMessage (job));

    if (onGone)
        onGone();

    // Must stay last: no member may be touched after it.
    delete this;
}

//==============================================================================
ExportPresetProgressWindow::ExportPresetProgressWindow (PresetTransfer::ExportJob jobToRun)
    : StoreProgressWindow (makeLook (TRANS ("Exporting..."))),
      job (std::move (jobToRun))
{
}

ExportPresetProgressWindow::~ExportPresetProgressWindow()
{
    stopThread (10000);
}

ExportPresetProgressWindow* ExportPresetProgressWindow::start (PresetTransfer::ExportJob jobToRun)
{
    auto* window = new ExportPresetProgressWindow (std::move (jobToRun));
    window->launchThread (juce::Thread::Priority::normal);
    return window;
}

void ExportPresetProgressWindow::run()
{
    PresetTransfer::exportPresets (job, [this] (double progress) { setProgress (progress); });
    endStoreWork();
}

void ExportPresetProgressWindow::threadComplete (bool)
{
    showResult (TRANS ("Export Preset"), PresetTransfer::getResultMessage (job));

    if (onGone)
        onGone();

    delete this;
}
