/*
 * Builds the IR page. The constructor plays previews through transportSource, audioSourcePlayer
 * and the audio device, primes the convolution stages and wires the list, headers, buttons and
 * search field. The list box paints from rows, a copy of DiskModel's IR list taken each time it
 * asks for the row count. Cells are created in refreshComponentForRow with callbacks that lead
 * back to this page. Clicks reach listBoxItemClicked, which uses ConstVar's selectedIRRow and
 * playingIRRow to choose between preview, button actions and the row menu. Searching and sorting
 * change DiskModel's list and then refresh the box.
 */
#include "irs/MVDiskView.h"

#include "codec/ConvolutionStage.h"
#include "codec/IRCodecLock.h"
#include "codec/IRStatistics.h"
#include "core/AppConstants.h"
#include "core/ConstVar.h"
#include "core/DeviceRoot.h"
#include "platform/AudioOutput.h"
#include "resources/BinaryData.h"
#include "ui/DeviceCheck.h"
#include "ui/Palette.h"

#include <cstdlib>
#include <vector>

namespace
{
    void setUpIRButton (MVTextButton& button, const juce::Image& icon, ButtonLookAndFeel& look)
    {
        button.setIcon (icon);
        button.setLookAndFeel (&look);
        // The background is the same whether the button is on or off; only the text colour
        // changes.
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (0x1affffff));
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x1affffff));
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff808080));
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffffff));
    }
}

//==============================================================================
MVDiskView::MVDiskView()
    : listBox ({}, nullptr),
      searchBar (this, this),
      importIRButton (TRANS ("Import IR")),
      exportIRButton (TRANS ("Export IR")),
      favoriteHeaderButton (TRANS ("Favorite")),
      lengthHeaderButton (TRANS ("IR Lenght") + SORT_MARK_UP),
      typeHeaderButton (TRANS ("IR Type") + SORT_MARK_UP),
      nameHeaderButton (TRANS ("IR Nname") + SORT_MARK_UP),
      waveformView (transportSource)
{
    // A machine without a sound card opens nothing here; the page works all the same, silently.
    deviceManager = platform::createAudioDeviceManager();
    // One input and two output channels on the default device, with no saved state.
    deviceManager->initialise (1, 2, nullptr, true, {}, nullptr);
    deviceManager->addAudioCallback (&audioSourcePlayer);
    audioSourcePlayer.setSource (&transportSource);
    formatManager.registerBasicFormats();

    setUpStages();
    setUpHeaders();

    addAndMakeVisible (searchBar);
    searchBar.textEditor.setText ({}, true);

    addAndMakeVisible (listBox);
    listBox.setRowHeight (50);
    listBox.setModel (this);
    listBox.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff30414a));
    listBox.setColour (juce::ListBox::textColourId, juce::Colour (0xff26dfdd));
    listBox.setMultipleSelectionEnabled (true);

    importLook = std::make_unique<ButtonLookAndFeel>();
    exportLook = std::make_unique<ButtonLookAndFeel>();
    addAndMakeVisible (importIRButton);
    setUpIRButton (importIRButton, AMBER_IMAGE (importIcon), *importLook);
    importIRButton.onClick = [this] { importIRFiles(); };
    addAndMakeVisible (exportIRButton);
    setUpIRButton (exportIRButton, AMBER_IMAGE (exportIcon), *exportLook);
    exportIRButton.onClick = [this]
    {
        if (checkDeviceVolume())
            exportIRFiles ({});
    };

    addAndMakeVisible (waveformView);
    addAndMakeVisible (spinner);
    spinner.setVisible (false);
}

MVDiskView::~MVDiskView()
{
    // The main page's callbacks are cleared first so that nothing during teardown calls into it.
    loadedCallback = nullptr;
    capacityCallback = nullptr;

    // A decode that still runs would post to a page that is gone: wait for it (a decode takes
    // a few milliseconds); what it posts finds no page and does nothing.
    finishDecodes (true);
    // Timer 0 is stopped after the decodes have finished.
    stopTimer (0);

    // The chain is taken apart from the source outwards, and the player leaves the device before
    // the device manager is deleted.
    transportSource.setSource (nullptr);
    audioSourcePlayer.setSource (nullptr);
    deviceManager->removeAudioCallback (&audioSourcePlayer);
    deviceManager.reset();

    for (auto* button : { &nameHeaderButton, &lengthHeaderButton, &typeHeaderButton, &favoriteHeaderButton })
        button->setLookAndFeel (nullptr);

    importIRButton.setLookAndFeel (nullptr);
    exportIRButton.setLookAndFeel (nullptr);
    exportChooser.reset();
    importChooser.reset();
    // The list box stops asking this page for rows before the page's members go.
    listBox.setModel (nullptr);
}

//==============================================================================
void MVDiskView::setUpStages()
{
    ConvolutionStage::setUpStages();

    // The lock is held until the function returns, across the analysis and the loading of all four
    // stages.
    const IRCodecLock lock;

    // The priming IR: stereo noise decaying by about 4.2 dB a second. rand() is never seeded,
    // so it is the same on every start.
    std::vector<float> samples ((size_t) primingFrames * 2);
    const auto scale = 4.656612873077393e-10f;   // 2^-31
    const auto decay = 0.99999f;
    const auto level = 0.01f;
    auto amplitude = 1.0f;

    for (int i = 0; i < primingFrames; ++i)
    {
        const auto u = (float) std::rand() * scale;
        samples[(size_t) i * 2] = (2.0f * u - 1.0f) * amplitude * level;
        const auto v = (float) std::rand() * scale;
        samples[(size_t) i * 2 + 1] = (2.0f * v - 1.0f) * amplitude * level;
        amplitude *= decay;
    }

    analyseIR (samples.data(), primingFrames, 2);

    // Each stage gets the priming noise from its own start frame on; the samples are interleaved
    // stereo, so the offset is start * 2. Only stage 3 is given an explicit length.
    for (int k = 0; k < ConvolutionStage::numStages; ++k)
    {
        auto& stage = ConvolutionStage::getStage (k);
        const auto start = ConvolutionStage::getStartFrame (k);
        stage.setIR (samples.data() + (size_t) start * 2, 2, k == 3 ? stageLengths[3] : 0);
    }

    // Stage 3's work area last held the priming samples.
    auto& last = ConvolutionStage::getStage (3);

    if (last.partitionBuffer != nullptr)
        juce::FloatVectorOperations::clear (last.partitionBuffer, last.blockSize * 2);
}

void MVDiskView::setUpHeaders()
{
    juce::TextButton* headers[] = { &nameHeaderButton, &lengthHeaderButton, &typeHeaderButton, &favoriteHeaderButton };

    for (int i = 0; i < 4; ++i)
    {
        headerLooks[i] = std::make_unique<NoBorderButtonLookAndFeel>();
        headers[i]->setLookAndFeel (headerLooks[i].get());
        headers[i]->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (*headers[i]);
    }

    nameHeaderButton.setConnectedEdges (juce::Button::ConnectedOnLeft);

    // Length and name: the first press sorts ascending, each further press turns the order.
    const auto twoWay = [this] (juce::TextButton& button, const char* key, int ascending, int descending)
    {
        // The button is captured by reference; it is a member of this page and lives as long as
        // the closure.
        button.onClick = [this, &button, key, ascending, descending]
        {
            // For length, the first press moves from -1 to 0 (ascending, up mark), the next to 1
            // (descending, down mark), the next back to 0. Each header only compares the mode with
            // its own ascending value, so coming from another header always starts ascending.
            const auto turn = sortMode == ascending;
            sortMode = turn ? descending : ascending;
            button.setButtonText (TRANS (key) + (turn ? SORT_MARK_DOWN : SORT_MARK_UP));
            sortBy (sortMode);
        };
    };

    twoWay (lengthHeaderButton, "IR Lenght", 0, 1);
    twoWay (nameHeaderButton, "IR Nname", 5, 6);

    typeHeaderButton.onClick = [this]
    {
        // The up mark is written first and is replaced by the down mark only when the mode becomes
        // 3. The first press gives 3, and later presses alternate between 3 and 2.
        typeHeaderButton.setButtonText (TRANS ("IR Type") + SORT_MARK_UP);

        if (sortMode == 3)
        {
            sortMode = 2;
        }
        else
        {
            sortMode = 3;
            typeHeaderButton.setButtonText (TRANS ("IR Type") + SORT_MARK_DOWN);
        }

        sortBy (sortMode);
    };

    favoriteHeaderButton.onClick = [this]
    {
        // Favourites sort in one order only, so the header text never changes.
        sortMode = 4;
        sortBy (sortMode);
    };
}

void MVDiskView::sortBy (int mode)
{
    // The selection and the previewed and playing rows keep their numbers.
    DiskModel::getInstance()->sortIRList (mode);
    // updateContent makes the list box call getNumRows, which takes a fresh copy of the sorted
    // list.
    listBox.updateContent();
    listBox.repaint();
}

//==============================================================================
void MVDiskView::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    g.setColour (palette::rule);
    g.fillRoundedRectangle (20.0f, 15.0f, w - 40.0f, 150.0f, 5.0f);

    g.setColour (juce::Colour (0x1affffff));
    g.fillRect (juce::Rectangle<float> (20.0f, 235.0f, w - 40.0f, 40.0f));

    g.setFont (ConstVar::getInstance()->mediumFontSize);
    g.setColour (juce::Colour (0xb2ffffff));
    g.drawText (TRANS ("ID"), juce::Rectangle<float> (30.0f, 240.0f, 100.0f, 30.0f), juce::Justification::centredLeft, true);
}

void MVDiskView::resized()
{
    const auto w = getWidth(), h = getHeight();
    waveformView.setBounds (20, 15, w - 40, 150);
    importIRButton.setBounds (20, 180, 167, 40);
    exportIRButton.setBounds (207, 180, 167, 40);
    searchBar.setBounds (394, 180, 356, 40);
    nameHeaderButton.setBounds (105, 240, 110, 30);
    lengthHeaderButton.setBounds (460, 240, 100, 30);
    typeHeaderButton.setBounds (560, 240, 110, 30);
    favoriteHeaderButton.setBounds (675, 240, 80, 30);
    listBox.setBounds (20, 275, w - 40, h - 300);
    spinner.setBounds (0, 0, w, h);
}

//==============================================================================
int MVDiskView::getNumRows()
{
    // The list box asks for the count whenever its content is updated: the copy it paints from
    // is taken here, under the IR list's lock, so that a worker may change the list meanwhile.
    rows = DiskModel::getInstance()->getIRListCopy();
    // The returned count and the rows that cells are filled from always come from the same copy.
    return rows.size();
}

void MVDiskView::paintListBoxItem (int, juce::Graphics& g, int, int, bool rowIsSelected)
{
    if (rowIsSelected)
        g.fillAll (juce::Colour (0x33ffffff));
}

void MVDiskView::fillCell (MVWavListBoxViewCell& cell, int row)
{
    // The cell records its row even when the row is out of range, so the callbacks report the row
    // it shows now.
    cell.playCell.row = row;
    IRInfo entry;

    if (juce::isPositiveAndBelow (row, rows.size()))
        entry = rows.getReference (row);

    cell.playCell.path = entry.path;

    // An entry without a positive length, including one past the end of the copy, shows no name, 0
    // s and -1 channels.
    if (entry.lengthSeconds > 0.0f)
        cell.playCell.setData (entry.lengthSeconds, entry.channels, juce::File (entry.path).getFileNameWithoutExtension());
    else
        cell.playCell.setData (0.0, -1, {});
}

juce::Component* MVDiskView::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    if (row < 0 || row >= rows.size())
    {
        // The list box owns the components it is given, so an unused one is deleted here.
        delete existing;
        return nullptr;
    }

    auto* cell = dynamic_cast<MVWavListBoxViewCell*> (existing);

    if (cell == nullptr)
    {
        delete existing;
        cell = new MVWavListBoxViewCell (row);
        // The SafePointer lets a callback that fires after the list box has deleted the cell pass
        // null, or do nothing in the menu's case, instead of using a dead cell.
        juce::Component::SafePointer<MVWavListBoxViewCell> safeCell (cell);
        cell->onPreview = [this] (int r) { onPreview (r); };
        cell->onPlay = [this, safeCell] (int r, bool play) { onPlay (r, play, safeCell.getComponent()); };
        cell->onSeek = [this] (int seconds) { onSeek (seconds); };
        cell->onMenuAction = [this, safeCell] (int action)
        {
            if (auto* c = safeCell.getComponent())
                cellRightOperate (action, c, c->playCell.row);
        };

        juce::Component::SafePointer<MVDiskView> page (this);
        // The rename reports false once the page is gone.
        cell->playCell.onRename = [page] (const juce::String& path, const juce::String& newName)
        {
            return page != nullptr && page->renameIR (path, newName);
        };
    }

    fillCell (*cell, row);
    // The cell takes no clicks itself: they reach the row and listBoxItemClicked, which is why
    // that method hit-tests the cell's buttons by hand.
    cell->setInterceptsMouseClicks (false, false);
    return cell;
}

MVWavListBoxViewCell* MVDiskView::getCellForRow (int row) const
{
    return dynamic_cast<MVWavListBoxViewCell*> (listBox.getComponentForRowNumber (row));
}

void MVDiskView::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    auto* cell = getCellForRow (row);
    const auto selectedCount = listBox.getNumSelectedRows();
    const auto& mods = e.mods;
    const auto* constants = ConstVar::getInstance();

    // A row that is not on screen has no cell and is ignored.
    if (cell == nullptr)
        return;

    if (mods.isLeftButtonDown() && ! mods.isPopupMenu())
    {
        // Shift and command clicks are left to the list box's own multiple selection.
        if (mods.isShiftDown() || mods.isCommandDown())
            return;

        if (row == constants->selectedIRRow)
        {
            auto& play = cell->playCell;
            // Clicks on the previewed row go to whichever of the play, favourite and more buttons
            // contains the click point; anywhere else in that row does nothing.
            const auto hit = [&e] (const juce::Component& c)
            {
                const auto b = c.getBounds();
                return b.getX() <= e.x && e.x < b.getRight() && b.getY() <= e.y && e.y < b.getBottom();
            };

            if (hit (*play.playButton))
            {
                if (play.playButton->onClick)
                    play.playButton->onClick();
            }
            else if (hit (play.favouriteButton))
            {
                if (play.favouriteButton.onClick)
                    play.favouriteButton.onClick();
            }
            else if (hit (play.moreButton))
            {
                if (play.moreButton.onClickWithFlag)
                    play.moreButton.onClickWithFlag (selectedCount >= 2);
            }

            return;
        }

        if (cell->onPreview)
            cell->onPreview (row);

        cell->repaint();

        // Previewing another row stops playback of the previous one.
        if (transportSource.isPlaying())
            transportSource.stop();

        return;
    }

    if (mods.isRightButtonDown() && ! mods.isShiftDown() && ! mods.isCommandDown())
    {
        // A right click previews the row only when it is not already the previewed row and at most
        // one row is selected.
        if (row != constants->selectedIRRow && selectedCount <= 1)
        {
            if (cell->onPreview)
                cell->onPreview (row);

            cell->repaint();
        }

        // The menu opens only for a selected row, and offers several-row actions when two or more
        // are selected.
        if (listBox.isRowSelected (row))
            cell->playCell.showRowMenu (selectedCount >= 2);
    }
}

//==============================================================================
void MVDiskView::textEditorTextChanged (juce::TextEditor& editor)
{
    const auto text = editor.getText();
    juce::Array<juce::File> kept;

    for (const auto& file : DiskModel::listIRFiles())
        if (! file.getFileName().startsWithChar ('.') && file.getFileNameWithoutExtension().containsIgnoreCase (text))
            kept.add (file);

    auto* constants = ConstVar::getInstance();

    // Playback, selection and preview are cleared before the list is replaced, because their row
    // numbers would point into the new list.
    if (constants->playingIRRow != -1)
        if (auto* cell = getCellForRow (constants->playingIRRow))
            cell->playCell.resetPlayback();

    listBox.deselectAllRows();
    loadPreview (-1);

    // updateContent then re-reads the filtered list through getNumRows.
    DiskModel::getInstance()->loadIRList (kept);
    listBox.updateContent();
}

//==============================================================================
void MVDiskView::updateIRListContent()
{
    listBox.updateContent();
    listBox.repaint();
}

void MVDiskView::refreshIRList()
{
    // After an import or a delete only the previewed row stays selected.
    listBox.updateContent();
    const auto previewRow = ConstVar::getInstance()->selectedIRRow.load();

    // The count is taken after updateContent, so a previewed row that fell off the end of the list
    // is deselected rather than selected.
    if (juce::isPositiveAndBelow (previewRow, listBox.getModel()->getNumRows()))
        listBox.selectRow (previewRow, false, true);
    else
        listBox.deselectAllRows();

    listBox.repaint();
}

void MVDiskView::refreshVolumeSpace()
{
    juce::int64 freeBytes = 0, totalBytes = 0;
    LoadDisk::measureVolume (juce::File (getDeviceRootPath()), freeBytes, totalBytes);
    // Only the free space is refreshed; the total comes from the last load of the volume, and the
    // callback is given both.
    volumeFreeBytes = freeBytes;

    if (capacityCallback)
        capacityCallback (volumeFreeBytes, volumeTotalBytes);
}

void MVDiskView::showImportResult (const juce::String& title, const juce::String& text, const juce::String& button)
{
    // A single-button alert with no callback.
    ConstVar::getInstance()->getMVAlertWindow (title, text, { button }, nullptr, false);
}
