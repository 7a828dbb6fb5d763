#pragma once

#include "ui/TickListDialog.h"

/**
    The preset import dialog: the user ticks one preset position per chosen ".preset" file.
    "Import" hands the ticked positions, ascending, and the files, in the order they were
    chosen, to the owner, which puts the first file at the lowest position and so on.
*/
class MVImportPreset : public TickListDialog
{
public:
    /** The dialog for these files (1 to 200), nothing ticked. */
    explicit MVImportPreset (juce::Array<juce::File> files);
    ~MVImportPreset() override;

    /** Called by "Import" with the ticked rows ascending and the files in chooser order. */
    std::function<void (juce::Array<int>, juce::Array<juce::File>)> onImport;

    /** The chosen files, in chooser order. */
    const juce::Array<juce::File> files;

    /** Shown while more positions than files are ticked. */
    juce::Label warningLabel;

    /** "Import" (the action button). */
    MVTextButton& importButton = actionButton;

    /** The count text: "k/n presets selected". */
    juce::String getCountText() const;

    /** Always the 200 preset positions. */
    int getNumRows() override   { return 200; }

    void resized() override;

protected:
    juce::String getRowName (int row) override;
    void selectAll() override;
    void updateSelectionState() override;
    void actionClicked() override;

private:

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MVImportPreset)
};
