#pragma once

#include "ui/ButtonLookAndFeel.h"
#include "ui/MVTextButton.h"
#include "ui/NoBordsLookAndFeel.h"
#include "ui/SearchBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MVPresetTreeView;

//==============================================================================
class ImportPresetProgressWindow;
class ExportPresetProgressWindow;

/**
    The preset library page: "Import Preset", "Export Preset", the search field, the "ID" /
    "Preset Name" strip and the tree of the 200 preset rows.

    It routes three commands (core/PageCommands.h): presetsImported refreshes every row and is
    posted on to the parent; exportSelectedPresets exports the selected rows; presetImportedIntoRow
    goes straight to the parent's handleCommandMessage. Message thread only. Destroying the page
    writes nothing.
*/
class MVPresetView : public juce::Component,
                     public juce::DragAndDropContainer,
                     public juce::Button::Listener,
                     public juce::TextEditor::Listener
{
public:
    /** parent receives presetsImported and presetImportedIntoRow; it must outlive the page. */
    explicit MVPresetView (juce::Component* parent);
    ~MVPresetView() override;

    //==============================================================================
    /** The value tree the rows are built from: one "Item" child per preset slot. */
    static juce::ValueTree createRootValueTree();

    /** Lays out and repaints every row shown: after presets were imported and after each load
        of the pedal's data. */
    void refreshPresetRows();

    /** The tree component. */
    MVPresetTreeView& getPresetTreeView() noexcept   { return *presetTreeView; }

    /** The display positions of the selected rows, in tree order. */
    juce::Array<int> getSelectedPositions() const;

    //==============================================================================
    /** The three commands; others are ignored. */
    void handleCommandMessage (int commandId) override;

    /** The search: rebuilds the rows with the editor's text as filter when it changed. */
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override    {}
    void textEditorEscapeKeyPressed (juce::TextEditor&) override    {}
    void textEditorFocusLost (juce::TextEditor&) override           {}

    /** The search icon has no action. */
    void buttonClicked (juce::Button*) override                     {}
    void buttonStateChanged (juce::Button*) override                {}

    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    /** "Export Preset": the device check, then batchExportFile with no rows. */
    void exportPresetClicked();

    //==============================================================================
    // Import and export (bodies in MVPresetViewTransfers.cpp)

    /** "Import Preset". */
    void importPresetClicked();

    /** Opens the export folder chooser; rows are the display positions ticked when the export
        dialog opens (empty for none). */
    void batchExportFile (juce::Array<int> rows);

    /** The import dialog for the chosen files. */
    void showImportPresetWindow (juce::Array<juce::File> files);

    /** The export dialog for the chosen folder, with these display positions ticked. */
    void showExportPresetWindowWindow (juce::File folder, juce::Array<int> rows);

    /** The import's progress window while it runs, else null. Not owned. */
    ImportPresetProgressWindow* importProgressWindow = nullptr;

    /** The export's progress window while it runs, else null. Not owned. */
    ExportPresetProgressWindow* exportProgressWindow = nullptr;

    /** The most ".preset" files one import takes: one per preset position. */
    static constexpr int maxImportFiles = 200;

    // End of import and export
    //==============================================================================

    /** The parent given at construction. */
    juce::Component* const parentView;

    /** The search field. */
    SearchBar searchBar;

    /** Borderless editors and combo boxes drawn on this page. */
    NoBordsLookAndFeel noBordsLookAndFeel;

private:
    std::unique_ptr<ButtonLookAndFeel> importButtonLookAndFeel, exportButtonLookAndFeel;

public:
    std::unique_ptr<MVTextButton> importButton, exportButton;

private:
    std::unique_ptr<MVPresetTreeView> presetTreeView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MVPresetView)
};
