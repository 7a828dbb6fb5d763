#include "presets/MVPresetView.h"

// The page's import and export: "Import Preset", the folder chooser of the batch export and
// the two dialogs. Their flows are built with the preset import and export windows.

void MVPresetView::importPresetClicked()
{
}

void MVPresetView::batchExportFile (juce::Array<int> rows)
{
    juce::ignoreUnused (rows);
}

void MVPresetView::showImportPresetWindow (juce::Array<juce::File> files)
{
    juce::ignoreUnused (files);
}

void MVPresetView::showExportPresetWindowWindow (juce::File folder, juce::Array<int> rows)
{
    juce::ignoreUnused (folder, rows);
}
