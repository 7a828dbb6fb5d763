#pragma once

#include "presets/PresetTransfer.h"
#include "ui/StoreProgressWindow.h"

/**
    The progress window of the preset import ("Importing..."): runs PresetTransfer::importPresets
    on its worker, then posts the refresh command to the page, shows the outcome and deletes
    itself.
*/
class ImportPresetProgressWindow : public StoreProgressWindow
{
public:
    ImportPresetProgressWindow (juce::Component* page, juce::Array<int> rows, juce::Array<juce::File> files);
    ~ImportPresetProgressWindow() override;

    /** Creates and launches one; it deletes itself when done. */
    static ImportPresetProgressWindow* start (juce::Component* page, juce::Array<int> rows, juce::Array<juce::File> files);

    /** Called on the message thread just before the window deletes itself. */
    std::function<void()> onGone;

    PresetTransfer::ImportJob job;

    void run() override;
    void threadComplete (bool userPressedCancel) override;

private:
    juce::Component::SafePointer<juce::Component> presetView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImportPresetProgressWindow)
};

//==============================================================================
/**
    The progress window of the preset batch export ("Exporting..."): runs
    PresetTransfer::exportPresets on its worker, then shows the outcome and deletes itself.
*/
class ExportPresetProgressWindow : public StoreProgressWindow
{
public:
    explicit ExportPresetProgressWindow (PresetTransfer::ExportJob job);
    ~ExportPresetProgressWindow() override;

    /** Creates and launches one; it deletes itself when done. */
    static ExportPresetProgressWindow* start (PresetTransfer::ExportJob job);

    /** Called on the message thread just before the window deletes itself. */
    std::function<void()> onGone;

    PresetTransfer::ExportJob job;

    void run() override;
    void threadComplete (bool userPressedCancel) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExportPresetProgressWindow)
};
