#include "presets/MVImportPreset.h"

#include "presets/PresetTransfer.h"
#include "stores/PresetModel.h"
#include "ui/SharedFonts.h"

MVImportPreset::MVImportPreset (juce::Array<juce::File> filesToImport)
    : TickListDialog (TRANS ("Import Preset"), TRANS ("Select locations to import presets"), TRANS ("Import"), 50, 75),
      files (std::move (filesToImport))
{
    warningLabel.setText (TRANS ("The selected locations exceed the preset files you chose."), juce::dontSendNotification);
    warningLabel.setJustificationType (juce::Justification::centred);
    warningLabel.setColour (juce::Label::textColourId, juce::Colour (0xffe04949));
    warningLabel.setFont (sharedfonts::medium());
    warningLabel.setEditable (false);
    addChildComponent (warningLabel);

    listBox.setModel (this);
    updateSelectionState();
}

MVImportPreset::~MVImportPreset()
{
    // The list asks its model for rows while it lets go of it: this is the model.
    listBox.setModel (nullptr);
}

juce::String MVImportPreset::getCountText() const
{
    return juce::String (tickedRows.size()) + "/" + juce::String (files.size()) + " " + TRANS ("presets selected");
}

void MVImportPreset::resized()
{
    TickListDialog::resized();
    warningLabel.setBounds (0, 385, getWidth(), 15);
}

juce::String MVImportPreset::getRowName (int row)
{
    return PresetModel::getInstance()->presetNameAt (row);
}

void MVImportPreset::updateSelectionState()
{
    const auto k = tickedRows.size();
    countLabel.setText (getCountText(), juce::dontSendNotification);
    warningLabel.setVisible (k > files.size());
    importButton.setEnabled (k == files.size());
}

void MVImportPreset::selectAll()
{
    // The lowest unticked rows, in order, until there is one per file.
    for (int row = 0; row < getNumRows() && tickedRows.size() != files.size(); ++row)
        addTick (row);
}

void MVImportPreset::actionClicked()
{
    if (tickedRows.size() != files.size())
        return;

    tickedRows.sort();

    // The owner closes the window from inside this call: nothing of the dialog is used after it.
    if (onImport)
        onImport (tickedRows, files);
}
