#pragma once

#include "irs/DeleteIRDisk.h"
#include "irs/ImportDisk.h"

/** Stands in for the IR page under the import's and the delete's completions: records what
    they ask of the page, in order ("list", "space", "preview", "replaced:<row>",
    "alert:<title>|<text>|<button>"). */
struct RecordingIRPage : public IRImportClient,
                         public IRDeleteClient
{
    void refreshIRList() override                   { calls.add ("list"); }
    void refreshVolumeSpace() override              { calls.add ("space"); }
    void showPreviewAfterDelete() override          { calls.add ("preview"); }
    void showReplacedIR (int row) override          { calls.add ("replaced:" + juce::String (row)); }

    void showImportResult (const juce::String& title, const juce::String& text, const juce::String& button) override
    {
        calls.add ("alert:" + title + "|" + text + "|" + button);
    }

    void showDeleteResult (const juce::String& title, const juce::String& text, const juce::String& button) override
    {
        showImportResult (title, text, button);
    }

    juce::StringArray calls;
};
