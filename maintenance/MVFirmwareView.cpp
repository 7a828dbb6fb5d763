/*
 * Runs the firmware tab. The constructor styles and wires the file box, the buttons and the link,
 * `resized` gives each a fixed place, and `paint` draws the labels, both version texts, the
 * recovery picture and the recovery steps. Picking a file reads its header, shows its version and
 * records its path with `FirmwareManager`. "Update now" checks the same file box again, then the
 * device volume and the MIDI link, before asking for update mode. A finished backup save comes
 * back through `updateBackupTime`.
 */
#include "maintenance/MVFirmwareView.h"

#include "core/ConstVar.h"
#include "link/FirmwareManager.h"
#include "link/MIDIManager.h"
#include "maintenance/BackupActions.h"
#include "maintenance/FirmwareUpdate.h"
#include "maintenance/MaintenanceFolders.h"
#include "maintenance/VersionsManager.h"
#include "maintenance/WebLinks.h"
#include "platform/FilePatterns.h"
#include "resources/BinaryData.h"
#include "ui/DeviceCheck.h"
#include "ui/Palette.h"
#include "ui/ResultAlert.h"

namespace
{
    juce::Font mediumFont()
    {
        // Every text on this page uses this size, read from the shared `ConstVar` settings at each
        // call.
        return juce::Font (ConstVar::getInstance()->mediumFontSize);
    }

    // The file box names nothing with an empty text (its file would then be the working folder).
    bool isUsableFile (const juce::FilenameComponent& box)
    {
        const auto file = box.getCurrentFile();
        // An empty text gives false at once; otherwise the path must name an existing file, so a
        // folder picked by hand is refused too.
        return box.getCurrentFileText().isNotEmpty() && file.exists() && ! file.isDirectory();
    }
}

MVFirmwareView::MVFirmwareView()
    : fileChooserLookAndFeel (std::make_unique<FileChooseLookAndFeel>()),
      firmwareFileChooser ("File", juce::File(), false, false, false,
                           // JUCE matches wildcards case-sensitively on Linux; "*.Bin" alone
                           // would hide "update.bin".
                           platform::anyCaseWildcard ("*.bin"), {},
                           TRANS ("Choose a .bin file to open it")),
      downloadFirmwareLink (TRANS ("Download Firmware") + " >", WebLinks::getSupportPage (2)),
      checkUpdateButton (TRANS ("Check update")),
      updateNowButton (TRANS ("Update now")),
      saveBackupButton (std::make_unique<MVTextButton> (TRANS ("Save Backup"))),
      loadBackupButton (std::make_unique<MVTextButton> (TRANS ("Load Backup")))
{
    firmwareFileChooser.setLookAndFeel (fileChooserLookAndFeel.get());
    // Registers this page so that each change in the file box reaches `filenameComponentChanged`.
    firmwareFileChooser.addListener (this);
    addAndMakeVisible (firmwareFileChooser);

    downloadFirmwareLink.setFont (mediumFont(), false, juce::Justification::centredLeft);
    downloadFirmwareLink.setColour (juce::HyperlinkButton::textColourId, palette::accent);
    addAndMakeVisible (downloadFirmwareLink);

    styleButton (checkUpdateButton, checkUpdateLookAndFeel);
    styleButton (updateNowButton, updateNowLookAndFeel);
    styleButton (*saveBackupButton, saveBackupLookAndFeel);
    styleButton (*loadBackupButton, loadBackupLookAndFeel);

    updateNowButton.onClick = [this] { updateNow(); };

    checkUpdateButton.onClick = [this] { checkUpdate.start(); };

    saveBackupButton->onClick = [this]
    {
        // The save can finish long after the click. If the page has been deleted by then, the
        // `SafePointer` is null and the date refresh is skipped.
        BackupActions::saveBackupClicked ([page = juce::Component::SafePointer<MVFirmwareView> (this)]
        {
            if (page != nullptr)
                page->updateBackupTime();
        });
    };

    loadBackupButton->onClick = [this] { BackupActions::loadBackupClicked (*loadBackupButton); };

    // Enabled only when a backup folder already exists at construction; `updateBackupTime` can
    // enable it later, but nothing here disables it.
    loadBackupButton->setEnabled (MaintenanceFolders::getBackupFolder().isDirectory());
}

MVFirmwareView::~MVFirmwareView()
{
    firmwareFileChooser.removeListener (this);
    firmwareFileChooser.setLookAndFeel (nullptr);

    for (auto* button : { &checkUpdateButton, &updateNowButton, saveBackupButton.get(), loadBackupButton.get() })
        button->setLookAndFeel (nullptr);
}

// Sets the given look-and-feel and the class colours: a translucent white background in both
// states, grey text when off and white when on. Then adds the button as a visible child.
void MVFirmwareView::styleButton (MVTextButton& button, ButtonLookAndFeel& lookAndFeel)
{
    button.setLookAndFeel (&lookAndFeel);
    button.setColour (juce::TextButton::buttonColourId, juce::Colour (buttonColour));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (buttonColour));
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (textOffColour));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (textOnColour));
    addAndMakeVisible (button);
}

//==============================================================================
void MVFirmwareView::resized()
{
    // Fixed pixel places whatever the page's size. "Check update" and "Update now" line up with
    // the current and selected version texts that `paint` draws at y 71 and y 175.
    saveBackupButton->setBounds (295, 15, 220, 36);
    loadBackupButton->setBounds (530, 15, 220, 36);
    checkUpdateButton.setBounds (295, 71, 220, 36);
    firmwareFileChooser.setBounds (20, 122, 730, 50);
    updateNowButton.setBounds (530, 175, 220, 36);
    downloadFirmwareLink.setBounds (20, 570, 180, 20);
}

void MVFirmwareView::paint (juce::Graphics& g)
{
    const auto font = mediumFont();
    const auto white = juce::Colour (0xFFFFFFFF), grey = juce::Colour (0xFFF2F2F2);

    g.setColour (palette::panel);
    // A separator between the backup texts and the "Check update" row.
    g.drawLine (20.0f, 62.0f, 730.0f, 62.0f, 1.0f);

    g.setFont (font);
    g.setColour (white);
    g.drawText (TRANS ("Backup"), 20, 6, 161, 25, juce::Justification::centredLeft, true);
    g.drawText (TRANS ("Last backup time: ") + backupTimeText, 20, 31, 240, 25, juce::Justification::centredLeft, true);

    // The label in white and the value in the accent colour share one layout, so the value follows
    // the label on the same line and wraps within the given width.
    const auto drawVersion = [&] (const juce::String& label, const juce::String& value, juce::Rectangle<float> area)
    {
        juce::AttributedString text;
        text.setJustification (juce::Justification::centredLeft);
        text.append (label, font, white);
        text.append (" " + value, font, palette::accent);

        juce::TextLayout layout;
        layout.createLayout (text, area.getWidth());
        layout.draw (g, area);
    };

    drawVersion (TRANS ("Current firmware version:"), currentFirmwareText, { 20.0f, 71.0f, 280.0f, 36.0f });
    drawVersion (TRANS ("Selected firmware version:"), selectedFirmwareText, { 20.0f, 175.0f, 280.0f, 36.0f });

    g.setFont (font);
    g.setColour (grey);
    g.drawText (TRANS ("If you can't get a firmware update the way above, try the following steps:"),
                20, 208, 730, 36, juce::Justification::centredLeft, true);

    const auto steps = juce::ImageCache::getFromMemory (BinaryData::firmwareSteps, BinaryData::firmwareStepsSize);
    g.drawImage (steps, juce::Rectangle<float> (20.0f, 245.0f, 730.0f, 189.0f), juce::RectanglePlacement::stretchToFit);

    g.setColour (grey);
    g.drawSingleLineText (TRANS ("1. Disconnect the power supply and keep the USB and device connected."), 20, 470);
    g.drawSingleLineText (TRANS ("2. while holding down both footswitches, and connect the power"), 20, 500);
    g.drawMultiLineText (TRANS ("3. in the open software click the \"Firmware upgrade\" button. Select the downloaded firmware in the folder that is displayed. The firmware upgrade starts. After the progress bar is complete, restart the device."),
                         20, 530, 730, juce::Justification::topLeft, 3.0f);

    // Each paint compares the new-firmware flag with the mark and changes the mark only when they
    // differ.
    setNewFirmwareMark (VersionsManager::getInstance()->isNewFirmware());
}

void MVFirmwareView::setNewFirmwareMark (bool isNew)
{
    // Called from paint: only a change may ask for a repaint, or painting would never end.
    if (checkUpdateButton.showNewMark != isNew)
    {
        checkUpdateButton.showNewMark = isNew;
        checkUpdateButton.repaint();
    }
}

//==============================================================================
void MVFirmwareView::filenameComponentChanged (juce::FilenameComponent*)
{
    const auto file = firmwareFileChooser.getCurrentFile();
    FirmwareFileHeader header;

    // A file too short to hold a header is treated like a missing one: nothing is recorded.
    if (! isUsableFile (firmwareFileChooser) || ! FirmwareUpdate::readFirmwareHeader (header, file))
    {
        showResultAlert (TRANS ("Firmware Update"), TRANS ("Wrong file path!"));
        return;
    }

    // The version goes on the second `drawVersion` line, and the repaint shows it at once.
    selectedFirmwareText = header.getVersionText();
    repaint();

    // The path is recorded only after a readable header. A failed pick shows the alert and leaves
    // any earlier recorded path as it was.
    FirmwareManager::getInstance()->setFirmwarePath (file.getFullPathName());
}

void MVFirmwareView::updateNow()
{
    if (! checkDeviceVolume())
        return;

    const auto file = firmwareFileChooser.getCurrentFile();

    // Unlike a pick in the file box, an empty or missing file here ends silently, with no alert.
    if (! isUsableFile (firmwareFileChooser))
        return;

    if (! FirmwareUpdate::checkFirmwareFile (file))
    {
        showResultAlert (TRANS ("Update Firmware"), TRANS ("The firmware file is not compatible with your device."));
        return;
    }

    // With the link searching or closing the pedal would never hear the request, and nothing
    // would tell the user: say so instead.
    auto* midi = MIDIManager::getInstanceWithoutCreating();
    // When no `MIDIManager` has been created yet, the state counts as searching, so the connection
    // error is shown and no update is attempted.
    const auto state = midi != nullptr ? midi->fsm.getState() : (int) MIDIUSBFsm::searching;

    if (state == MIDIUSBFsm::searching || state == MIDIUSBFsm::closing)
    {
        showConnectionError();
        return;
    }

    FirmwareManager::getInstance()->enterUpdateMode();
}

void MVFirmwareView::updateBackupTime()
{
    // Cleared without notification because an empty file box sent to `filenameComponentChanged`
    // would fail `isUsableFile` and show "Wrong file path!".
    firmwareFileChooser.setCurrentFile (juce::File(), false, juce::dontSendNotification);

    const auto dateFile = MaintenanceFolders::getBackupTimeFile();

    // Without the date file, the date text and the button stay as they were.
    if (dateFile.exists())
    {
        backupTimeText = dateFile.loadFileAsString();
        loadBackupButton->setEnabled (true);
        repaint();
    }
}
