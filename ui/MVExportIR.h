#pragma once

#include "ui/TickListDialog.h"

/**
    The export chooser of both libraries: in preset mode the 200 preset positions, in IR mode
    the entries of the IR list. "Export" hands the ticked rows, ascending, to the owner; the
    dialog writes nothing itself.
*/
class MVExportIR : public TickListDialog
{
public:
    /** The chooser in preset mode (true) or IR mode, with these rows ticked at the start. */
    MVExportIR (bool presetMode, juce::Array<int> preTickedRows);
    ~MVExportIR() override;

    /** Called by "Export" with the ticked rows in ascending order. */
    std::function<void (juce::Array<int>)> onExport;

    /** "Export" (the action button). */
    MVTextButton& exportButton = actionButton;

    /** True: the preset positions; false: the IR list. */
    const bool presetMode;

    /** The count text: "k presets selected" or "k IR selected". */
    juce::String getCountText() const;

    /** 200 in preset mode; the IR list's size, read now, in IR mode. */
    int getNumRows() override;

protected:
    juce::String getRowName (int row) override;
    void selectAll() override;
    void updateSelectionState() override;
    void actionClicked() override;

private:

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MVExportIR)
};
