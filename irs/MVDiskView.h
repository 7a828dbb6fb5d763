#pragma once

#include "irs/DeleteIRDisk.h"
#include "irs/HrirToWavThread.h"
#include "irs/ImportDisk.h"
#include "irs/IRImportPlan.h"
#include "irs/LoadDisk.h"
#include "irs/MVAudioThumbnail.h"
#include "irs/MVWavListBoxViewCell.h"
#include "irs/PreviewTransport.h"
#include "ui/ButtonLookAndFeel.h"
#include "ui/LoadingSpinner.h"
#include "ui/MVTextButton.h"
#include "ui/NoBorderButtonLookAndFeel.h"
#include "ui/SearchBar.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>
#include <vector>

/**
    The IR page: the pedal's IRs as a list with sortable column headers and a search field, the
    waveform of the IR being previewed above it, "Import IR" and "Export IR", and a busy
    indicator while a preview decodes. It owns the preview player.

    Its construction also sets up and primes the IR codec's four convolution stages, which the
    IR list's loader, the import and the preview decoder all rely on: the main page builds it at
    start-up, before the pedal's volume can be loaded.
*/
class MVDiskView : public juce::Component,
                   public juce::ListBoxModel,
                   public juce::Button::Listener,
                   public juce::TextEditor::Listener,
                   public juce::MultiTimer,
                   public LoadDiskClient,
                   public IRImportClient,
                   public IRDeleteClient
{
public:
    MVDiskView();
    ~MVDiskView() override;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;

    int getNumRows() override;
    void selectedRowsChanged (int) override {}
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    juce::Component* refreshComponentForRow (int row, bool isRowSelected, juce::Component* existing) override;

    void timerCallback (int timerID) override;

    void buttonClicked (juce::Button*) override {}
    void textEditorReturnKeyPressed (juce::TextEditor&) override {}
    void textEditorFocusLost (juce::TextEditor&) override {}
    void textEditorTextChanged (juce::TextEditor&) override;

    //==============================================================================
    /** Loads the preview of a row of the IR list; a row outside the list clears the preview. */
    void loadPreview (int row);

    /** Shows the row's preview WAV in the waveform view (when the row's IR file exists). */
    void loadWaveform (int row);

    /** Starts decoding the preview of a row (nothing for a row outside the list). */
    void onPreview (int row);

    /** Plays (from 0 s) or stops the preview; cell is the row's cell. */
    void onPlay (int row, bool play, MVWavListBoxViewCell* cell);

    /** Positions the preview at whole seconds. */
    void onSeek (int seconds);

    //==============================================================================
    /** "Import IR": the device check, then the chooser. */
    void importIRFiles();

    /** "Export IR" after the device check: the export window with these rows ticked. */
    void exportIRFiles (juce::Array<int> rows);

    /** A row-menu action (1 import into the row, 2 export, 3 delete) of a cell showing row. */
    void cellRightOperate (int action, MVWavListBoxViewCell* cell, int row);

    /** The chooser's files of "Import IR": planned, asked about, then imported as new IRs. */
    void importChosenIRFiles (const juce::Array<juce::File>& chosen);

    /** The row menu's "Import": the limit, then a chooser for one file. */
    void importIRIntoRow (int row);

    /** The file chosen for the row whose IR file was rowPath when the menu was used. */
    void importChosenIRIntoRow (const juce::File& file, const juce::String& rowPath);

    /** Opens the IR export window on the chosen folder. */
    void showExportIRWindowWindow (const juce::File& folder, juce::Array<int> rows);

    /** The row menu's "Export" of one IR: a folder chooser, then the copy. */
    void exportSingleIR (const juce::String& path);

    /** Deletes these IR files (after the confirmation), when they are all still there. */
    void deleteIRs (const juce::StringArray& paths);

    /** Renames the IR file at path (the rename dialog's name); true when it took the name. */
    bool renameIR (const juce::String& path, const juce::String& newName);

    //==============================================================================
    /** The cell showing row, or null when the row is not on screen. */
    MVWavListBoxViewCell* getCellForRow (int row) const;

    /** Called on the message thread by a decode thread: the decode of this request really runs. */
    void decodeStarted (int request);

    /** Called on the message thread by a decode thread: the preview of entry is ready (or
        could not be made). Loads it unless a later request superseded it or the row no longer
        holds that IR. */
    void previewDecoded (int row, int request, const IRInfo& entry);

    /** Called on the message thread by a decode thread that found nothing to decode. */
    void previewDropped (int request);

    /** Decodes still running or not yet reported. */
    int getPendingDecodes() const noexcept     { return pendingDecodes; }

    //==============================================================================
    // LoadDiskClient and IRImportClient
    void updateIRListContent() override;
    void refreshIRList() override;
    void refreshVolumeSpace() override;
    void showImportResult (const juce::String& title, const juce::String& text, const juce::String& button) override;
    void showReplacedIR (int row) override;

    // IRDeleteClient
    void showPreviewAfterDelete() override;
    void showDeleteResult (const juce::String& title, const juce::String& text, const juce::String& button) override;

    //==============================================================================
    /** The partition sizes, the IR lengths and where each stage's part of an IR begins. */
    static constexpr int stageLengths[4]     = { 512, 3584, 28672, 447232 };
    static constexpr int stageBlockSizes[4]  = { 64, 512, 2048, 16384 };
    static constexpr int primingFrames = 480000;

private:
    // The looks outlive the buttons that use them.
    std::unique_ptr<NoBorderButtonLookAndFeel> headerLooks[4];
    std::unique_ptr<ButtonLookAndFeel> importLook, exportLook;

public:
    juce::ListBox listBox;
    SearchBar searchBar;

    /** The last mode a sort header chose, -1 before any. */
    int sortMode = -1;

    /** The open import and export choosers (a new one replaces the old). */
    std::unique_ptr<juce::FileChooser> importChooser, exportChooser;

    MVTextButton importIRButton, exportIRButton;
    juce::TextButton favoriteHeaderButton, lengthHeaderButton, typeHeaderButton, nameHeaderButton;

    PreviewTransport transportSource;
    std::unique_ptr<juce::AudioFormatReaderSource> readerSource;
    juce::AudioSourcePlayer audioSourcePlayer;
    std::unique_ptr<juce::AudioDeviceManager> deviceManager;
    juce::AudioFormatManager formatManager;

    MVAudioThumbnail waveformView;
    LoadingSpinner spinner;

private:
    void startImport (const IRImportPlanResult& result, const juce::String& rowPath);
    void setUpStages();
    void setUpHeaders();
    void sortBy (int mode);
    void fillCell (MVWavListBoxViewCell& cell, int row);
    void finishDecodes (bool waitForRunning);
    void requestEnded (int request);

    /** The copy of the IR list the list shows, refreshed whenever the list box asks for its
        row count. */
    juce::Array<IRInfo> rows;

    std::vector<std::unique_ptr<HrirToWavThread>> decodeThreads;
    int previewRequests = 0;
    int pendingDecodes = 0;
    juce::Array<int> decodingRequests;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MVDiskView)
};
