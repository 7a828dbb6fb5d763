/*
 * Builds the preset page: two icon buttons, each with its own look-and-feel, the search bar and
 * the preset tree. Button clicks go to the transfer methods, and the tree's callbacks go to
 * handleCommandMessage. The search text rebuilds the tree's root with a new filter. paint draws
 * the column strip above the tree.
 */
#include "presets/MVPresetView.h"

#include "core/ConstVar.h"
#include "core/PageCommands.h"
#include "presets/MVPresetTreeView.h"
#include "presets/PresetRowActions.h"
#include "resources/BinaryData.h"
#include "stores/PresetModel.h"
#include "ui/DeviceCheck.h"

namespace
{
    std::unique_ptr<MVTextButton> makeButton (const juce::String& text, const juce::Image& icon, ButtonLookAndFeel& look)
    {
        auto button = std::make_unique<MVTextButton> (text);
        button->setLookAndFeel (&look);
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (0x1AFFFFFF));
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x1AFFFFFF));
        button->setColour (juce::TextButton::textColourOffId, juce::Colour (0xFF808080));
        button->setColour (juce::TextButton::textColourOnId, juce::Colour (0xFFFFFFFF));
        button->setIcon (icon);
        return button;
    }
}

MVPresetView::MVPresetView (juce::Component* parent)
    : parentView (parent),
      searchBar (this, this)
{
    addAndMakeVisible (searchBar);
    searchBar.textEditor.setText ({}, true);

    importButtonLookAndFeel = std::make_unique<ButtonLookAndFeel>();
    importButton = makeButton (TRANS ("Import Preset"), AMBER_IMAGE (importIcon), *importButtonLookAndFeel);
    importButton->onClick = [this] { importPresetClicked(); };
    addAndMakeVisible (*importButton);

    exportButtonLookAndFeel = std::make_unique<ButtonLookAndFeel>();
    exportButton = makeButton (TRANS ("Export Preset"), AMBER_IMAGE (exportIcon), *exportButtonLookAndFeel);
    exportButton->onClick = [this] { exportPresetClicked(); };
    addAndMakeVisible (*exportButton);

    presetTreeView = std::make_unique<MVPresetTreeView>();
    // The tree's callbacks take the same route as posted commands, through handleCommandMessage.
    presetTreeView->treeView.onExportSelection = [this] { handleCommandMessage (PageCommands::exportSelectedPresets); };
    presetTreeView->treeView.onPresetImported = [this] { handleCommandMessage (PageCommands::presetImportedIntoRow); };
    addAndMakeVisible (*presetTreeView);
}

MVPresetView::~MVPresetView()
{
    presetTreeView.reset();

    // Each button drops its look-and-feel before it is destroyed, so no button still points at a
    // look-and-feel when that look-and-feel goes.
    importButton->setLookAndFeel (nullptr);
    exportButton->setLookAndFeel (nullptr);
    importButton.reset();
    exportButton.reset();
}

//==============================================================================
juce::ValueTree MVPresetView::createRootValueTree()
{
    juce::ValueTree root ("Item");
    root.setProperty ("name", "This demo displays a ValueTree as a treeview.", nullptr);

    // The rows read the store from here on.
    PresetModel::getInstance();

    // One identical child per slot: with numSlots slots, the hidden root has that many rows.
    for (int i = 0; i < PresetModel::numSlots; ++i)
    {
        juce::ValueTree child ("Item");
        child.setProperty ("name", "1", nullptr);
        root.appendChild (child, nullptr);
    }

    return root;
}

void MVPresetView::refreshPresetRows()
{
    presetTreeView->refreshRows();
}

juce::Array<int> MVPresetView::getSelectedPositions() const
{
    return PresetRowActions::getSelectedPositions (presetTreeView->treeView);
}

//==============================================================================
void MVPresetView::handleCommandMessage (int commandId)
{
    switch (commandId)
    {
        // This page is refreshed first. The command is then posted, so the parent handles it after
        // this call returns.
        case PageCommands::presetsImported:
            refreshPresetRows();

            if (parentView != nullptr)
                parentView->postCommandMessage (PageCommands::presetsImported);
            break;

        case PageCommands::exportSelectedPresets:
            batchExportFile (getSelectedPositions());
            break;

        // Unlike presetsImported, this command is handled by the parent at once, inside this call.
        case PageCommands::presetImportedIntoRow:
            if (parentView != nullptr)
                parentView->handleCommandMessage (PageCommands::presetImportedIntoRow);
            break;

        default:
            break;
    }
}

void MVPresetView::textEditorTextChanged (juce::TextEditor& editor)
{
    const auto text = editor.getText();

    // The same text as the filter in use: nothing is rebuilt, and the current row stays.
    if (text == presetTreeView->getFilter())
        return;

    // Reset before the root is replaced, which rebuilds every row.
    ConstVar::getInstance()->currentPresetRow = -1;
    presetTreeView->setFilter (text);
}

void MVPresetView::exportPresetClicked()
{
    // With no rows, the export dialog opens with nothing ticked.
    if (checkDeviceVolume())
        batchExportFile ({});
}

//==============================================================================
void MVPresetView::paint (juce::Graphics& g)
{
    juce::Path strip;
    // The strip spans the width less 20 pixels on each side and is 36 high at y 70: on an 800-wide
    // page it is 760 wide.
    strip.addRoundedRectangle (20.0f, 70.0f, (float) (getWidth() - 40), 36.0f, 5.0f);
    g.setColour (juce::Colour (0x1AFFFFFF));
    g.fillPath (strip);

    g.setFont (ConstVar::getInstance()->mediumFontSize);
    g.setColour (juce::Colour (0xB2FFFFFF));
    // Text boxes 42 high from y 67 centre the labels on the strip: both middles are at y 88.
    g.drawText (TRANS ("ID"), 35, 67, 80, 42, juce::Justification::centredLeft, true);
    g.drawText (TRANS ("Preset Name"), 125, 67, 280, 42, juce::Justification::centredLeft, true);
}

void MVPresetView::resized()
{
    importButton->setBounds (20, 15, 167, 40);
    exportButton->setBounds (207, 15, 167, 40);
    searchBar.setBounds (394, 15, 356, 40);
    // The tree starts just below the strip, which ends at 70 + 36 = 106, and fills the rest of the
    // page.
    presetTreeView->setBounds (20, 115, getWidth() - 40, getHeight() - 115);
}
