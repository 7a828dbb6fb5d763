/*
 * Draws one row of the IR list: its number, name, length and channels, with the play button,
 * position slider and row menu shown only on the row equal to ConstVar's selectedIRRow. User
 * actions leave through the onPlay, onSeek, onMenuAction and onRename callbacks, so the owner must
 * set row, path and the callbacks. setData then fills in the row's length, channels and name. The
 * heart is worked out again from DiskModel's favourites each time, using the id read from the
 * row's IR file.
 */
#include "irs/MVWavPlayCell.h"

#include "core/ConstVar.h"
#include "resources/BinaryData.h"
#include "stores/DiskModel.h"
#include "ui/DeviceCheck.h"
#include "ui/IRRenameWindow.h"
#include "ui/Palette.h"
#include "ui/PopupMenuLookAndFeel.h"

#include <cmath>
#include <cstdio>

MVWavPlayCell::MVWavPlayCell()
{
    playButton = std::make_unique<MVImageButton>();
    playButton->setState (false);
    addAndMakeVisible (*playButton);
    // The button flips its own state first, so onPlay receives the new state: true to play, false
    // to stop.
    playButton->onClick = [this]
    {
        const auto wasOn = playButton->state;
        playButton->setState (! wasOn);
        isPlaying = ! wasOn;

        if (onPlay)
            onPlay (row, playButton->state);
    };

    addAndMakeVisible (favouriteButton);
    favouriteButton.onClick = [this] { toggleFavourite(); };

    addAndMakeVisible (moreButton);
    const auto dots = AMBER_IMAGE (moreIcon);
    moreButton.setImages (false, true, true,
                          dots, 1.0f, juce::Colours::transparentBlack,
                          dots, 0.8f, juce::Colours::transparentBlack,
                          dots, 0.5f, juce::Colours::transparentBlack);
    moreButton.onClickWithFlag = [this] (bool several) { showRowMenu (several); };

    addAndMakeVisible (positionSlider);
    // This range is only a placeholder until setData sets the real length.
    positionSlider.setRange (0.0, 3.0, 1.0);
    // The first value arrives asynchronously, after the page has filled the cell, so every new
    // cell reports a seek to 0 once.
    positionSlider.setValue (1.0, juce::sendNotificationAsync);
    positionSlider.onValueChange = [this]
    {
        if (onSeek)
            onSeek ((int) positionSlider.getValue());
    };
    positionSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    positionSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 12);
    // The slider takes no clicks of its own, so its position comes only from the page's timer and
    // from setData and resetPlayback.
    positionSlider.setInterceptsMouseClicks (false, true);
    positionSlider.setColour (juce::Slider::thumbColourId, juce::Colour (0x00000000));
    positionSlider.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff36444a));
    positionSlider.setColour (juce::Slider::trackColourId, palette::accent);
}

MVWavPlayCell::~MVWavPlayCell() = default;

//==============================================================================
juce::String MVWavPlayCell::formatRowNumber (int rowIndex)
{
    // Row indices are shown from 1 with three digits, e.g. row 0 gives "001" and row 41 gives
    // "042"; row 999 and above gives four digits.
    return juce::String (rowIndex + 1).paddedLeft ('0', 3);
}

juce::String MVWavPlayCell::formatTime (int seconds)
{
    // Minutes do not wrap into hours, e.g. 125 gives "02:05" and 6000 gives "100:00".
    return juce::String (seconds / 60).paddedLeft ('0', 2) + ":" + juce::String (seconds % 60).paddedLeft ('0', 2);
}

juce::String MVWavPlayCell::formatLength (double milliseconds)
{
    // Up to six significant digits, no decimal point for whole numbers.
    char text[64] = {};
    // For example, 12.5 gives "12.5ms", 1000 gives "1000ms" and 1234567 gives "1.23457e+06ms".
    std::snprintf (text, sizeof (text), "%g", milliseconds);
    return juce::String (text) + "ms";
}

juce::String MVWavPlayCell::channelText (int channelType)
{
    // -1 means unknown and shows nothing; any other value but 2 shows as mono.
    if (channelType == 2)   return TRANS ("Stereo");
    if (channelType == -1)  return {};
    return TRANS ("Mono");
}

void MVWavPlayCell::setData (double lengthSeconds, int channelType, const juce::String& newName)
{
    // A zero length hides the controls here, but paint shows them again on the preview row.
    const auto visible = lengthSeconds != 0.0;
    playButton->setVisible (visible);
    positionSlider.setVisible (visible);

    channels = channelType;

    // The total is rounded up, e.g. 2.3 s shows "00:03" and gives a slider range of 0 to 3 in
    // steps of 0.1, with lengthMs at 2300.
    const auto wholeSeconds = (int) std::ceil (lengthSeconds);
    totalText = formatTime (wholeSeconds);
    lengthMs = lengthSeconds * 1000.0;
    name = newName;

    positionSlider.setValue (0.0, juce::dontSendNotification);

    if (lengthSeconds > 0.0)
        positionSlider.setRange (0.0, (double) wholeSeconds, 0.1);

    const auto favourite = isFavouriteRow();
    setFavouriteImage (favourite);
    favouriteButton.state = favourite;
    repaint();
}

void MVWavPlayCell::setFavouriteImage (bool favourite)
{
    const auto heart = favourite ? AMBER_IMAGE (heartFilled) : AMBER_IMAGE (heartOutline);
    favouriteButton.setImages (false, true, true,
                               heart, 1.0f, juce::Colours::transparentBlack,
                               heart, 0.8f, juce::Colours::transparentBlack,
                               heart, 0.5f, juce::Colours::transparentBlack);
    favouriteButton.setSize (40, 32);
}

void MVWavPlayCell::toggleFavourite()
{
    // The heart does not change while the pedal fails the volume check.
    if (! checkDeviceVolume())
        return;

    const auto favourite = ! favouriteButton.state;
    setFavouriteImage (favourite);
    favouriteButton.state = favourite;
    DiskModel::getInstance()->setFavourite (favourite, row);

    // The heart shows what the pedal's favourites file holds: a write that failed leaves the
    // favourites as they were, and so the heart.
    if (isFavouriteRow() != favourite)
    {
        setFavouriteImage (! favourite);
        favouriteButton.state = ! favourite;
        showConnectionError();
    }
}

bool MVWavPlayCell::isFavouriteRow() const
{
    IRInfo entry;
    auto* disk = DiskModel::getInstance();
    // The heart is filled only when the row has an IR, its id can be read from the file, and that
    // id is in the favourites.
    int32_t id = 0;

    return disk->getIR (row, entry) && DiskModel::readIRId (juce::File (entry.path), id) && disk->isFavouriteId (id);
}

void MVWavPlayCell::showRowMenu (bool several)
{
    // Each request is counted and records whether several rows were selected. The menu shows
    // itself asynchronously, so the PopupMenu returned here is not needed.
    ++menuRequests;
    lastMenuSeveral = several;
    getPopupMenu (several);
}

void MVWavPlayCell::resetPlayback()
{
    isPlaying = false;
    playButton->setState (false);
    // No notification is sent, so a reset does not seek the preview back through onSeek.
    positionSlider.setValue (0.0, juce::dontSendNotification);
    elapsedText = "00:00";
    repaint();
}

//==============================================================================
void MVWavPlayCell::paint (juce::Graphics& g)
{
    const auto* constants = ConstVar::getInstance();
    g.setColour (juce::Colours::white);
    g.setFont (constants->mediumFontSize);

    const auto text = [&g] (const juce::String& s, float x, float y, float w, float h)
    {
        g.drawText (s, juce::Rectangle<float> (x, y, w, h), juce::Justification::centredLeft, true);
    };

    text (formatLength (lengthMs), 440, 0, 100, 50);

    text (channelText (channels), 540, 0, 100, 50);

    const auto isPreviewRow = row == constants->selectedIRRow;

    if (isPreviewRow)
    {
        text (name, 142, 5, 250, 20);
        text (elapsedText, 142, 25, 60, 20);
        text (totalText, 350, 25, 60, 20);
        // Visibility is set on every paint, so it overrides what setData chose for the row.
        positionSlider.setVisible (true);
        playButton->setVisible (true);
    }
    else
    {
        // Odd rows other than the preview row get a faint stripe, and the colour goes back to
        // white for the text.
        if (row % 2 == 1)
        {
            g.setColour (juce::Colour (0x0affffff));
            g.fillRect (getLocalBounds());
            g.setColour (juce::Colours::white);
        }

        text (formatRowNumber (row), 10, 0, 60, 50);
        text (name, 82, 0, 250, 50);
        positionSlider.setVisible (false);
        playButton->setVisible (false);
    }

    moreButton.setVisible (isPreviewRow);
}

void MVWavPlayCell::resized()
{
    moreButton.setBounds (7, 0, 32, 50);
    playButton->setBounds (82, 10, 30, 30);
    positionSlider.setBounds (182, 25, 150, 20);
    favouriteButton.setBounds (650, 9, 40, 32);
}

//==============================================================================
juce::PopupMenu MVWavPlayCell::getPopupMenu (bool several)
{
    // Export, rename and delete need a named IR; import and rename are turned off when several
    // rows are selected.
    const auto named = name.isNotEmpty();

    juce::PopupMenu menu;
    // The menu keeps only a raw pointer to its look, so the callback captures the shared pointer
    // to keep the look alive.
    auto look = std::make_shared<PopupMenuLookAndFeel>();
    menu.setLookAndFeel (look.get());
    menu.addColouredItem (1, TRANS ("Import"), juce::Colour (0xFFF2F2F2), ! several, false, AMBER_IMAGE (importIcon));
    menu.addColouredItem (2, TRANS ("Export"), juce::Colour (0xFFF2F2F2), named, false, AMBER_IMAGE (exportIcon));
    menu.addColouredItem (3, TRANS ("Rename"), juce::Colour (0xFFF2F2F2), ! several && named, false, AMBER_IMAGE (copyIcon));
    menu.addColouredItem (4, TRANS ("Delete"), juce::Colour (0xFFDE4545), named, false, AMBER_IMAGE (deleteIcon));

    juce::Component::SafePointer<MVWavPlayCell> cell (this);

    menu.showMenuAsync (juce::PopupMenu::Options().withStandardItemHeight (40), [cell, look] (int id)
    {
        // The menu still paints with its look while the result is delivered.
        juce::MessageManager::callAsync ([look] {});

        // The device is checked again when an item is chosen, and a cell destroyed while the menu
        // was open does nothing.
        if (! checkDeviceVolume() || cell == nullptr)
            return;

        // Menu ids are not action numbers: rename is handled here by the cell, and delete (id 4)
        // reaches the page as action 3.
        switch (id)
        {
            case 1:  if (cell->onMenuAction) cell->onMenuAction (1); break;
            case 2:  if (cell->onMenuAction) cell->onMenuAction (2); break;
            case 3:  cell->showIRNameWindow (cell->name); break;
            case 4:  if (cell->onMenuAction) cell->onMenuAction (3); break;
            default: break;
        }
    });

    return menu;
}

void MVWavPlayCell::showIRNameWindow (const juce::String& currentName)
{
    // The IR is the one the row shows now; the cell may show another by the time the name comes.
    juce::Component::SafePointer<MVWavPlayCell> cell (this);
    const auto irPath = path;
    const auto rename = onRename;

    IRRenameWindow::show (currentName, [cell, irPath, rename] (juce::String newName)
    {
        // The rename runs even if the cell is gone. The shown name changes only when the rename
        // succeeds and the cell still shows the same IR.
        if (rename && rename (irPath, newName) && cell != nullptr && cell->path == irPath)
        {
            cell->name = newName;
            cell->repaint();
        }
    });
}
