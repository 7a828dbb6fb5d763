/*
 * Fills TickListDialog's hooks for the export chooser. Rows are the 200 preset positions or the IR
 * list's current size, and names come from the preset or IR store. Every refresh sets the count
 * text and enables Export only while something is ticked. Export with nothing ticked shows a
 * message box; otherwise it hands the sorted ticked rows to onExport.
 */
#include "ui/MVExportIR.h"

#include "core/ConstVar.h"
#include "stores/DiskModel.h"
#include "stores/PresetModel.h"

MVExportIR::MVExportIR (bool presetModeToUse, juce::Array<int> preTickedRows)
    : TickListDialog (presetModeToUse ? TRANS ("Export Preset") : TRANS ("Export IR"),
                      presetModeToUse ? TRANS ("Please select the presets to export") : TRANS ("Please select the IRs to export"),
                      TRANS ("Export"), 45, 70),
      presetMode (presetModeToUse)
{
    for (auto row : preTickedRows)
        addTick (row);

    listBox.setModel (this);

    // Before the dialog has its size this leaves the last pre-ticked row at the top of the
    // visible rows once the dialog is shown.
    listBox.scrollToEnsureRowIsOnscreen (tickedRows.isEmpty() ? -1 : tickedRows.getLast() - 1);

    updateSelectionState();
}

MVExportIR::~MVExportIR()
{
    // The list asks its model for rows while it lets go of it: this is the model.
    listBox.setModel (nullptr);
}

int MVExportIR::getNumRows()
{
    // Read on every call, so the IR count follows the list as it is now.
    return presetMode ? 200 : DiskModel::getInstance()->getNumIRs();
}

juce::String MVExportIR::getCountText() const
{
    return juce::String (tickedRows.size()) + " " + (presetMode ? TRANS ("presets selected") : TRANS ("IR selected"));
}

juce::String MVExportIR::getRowName (int row)
{
    if (presetMode)
        return PresetModel::getInstance()->presetNameAt (row);

    IRInfo entry;
    // A row whose IR cannot be read shows an empty name.
    return DiskModel::getInstance()->getIR (row, entry) ? entry.name : juce::String();
}

void MVExportIR::updateSelectionState()
{
    countLabel.setText (getCountText(), juce::dontSendNotification);
    exportButton.setEnabled (! tickedRows.isEmpty());
}

void MVExportIR::selectAll()
{
    for (int row = 0; row < getNumRows(); ++row)
        addTick (row);
}

void MVExportIR::actionClicked()
{
    if (tickedRows.isEmpty())
    {
        ConstVar::getInstance()->getMVAlertWindow (presetMode ? TRANS ("Export Preset") : TRANS ("Export IR"),
                                                   presetMode ? TRANS ("Please select target locations that you want to export your presets")
                                                              : TRANS ("Please select target locations that you want to export your IRs"),
                                                   { TRANS ("OK") }, nullptr, false);
        return;
    }

    // The owner gets ascending rows whatever the tick order: ticks 5, 2, 9 become 2, 5, 9.
    tickedRows.sort();

    if (onExport)
        onExport (tickedRows);
}
