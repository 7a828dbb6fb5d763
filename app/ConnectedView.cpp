/*
 * Turns the firmware-update engine's command messages into changes on the connected screen, and
 * runs the user's choice of a firmware file. The view owns the engine and is its command target,
 * so the engine's numbered commands reach handleCommandMessage. The firmware hub's updateRunning
 * mark is set when a transfer starts and cleared on finish, on failure or on a bad file. The
 * button and the progress slider share one place and take turns, one hidden while the other shows.
 * A file picked in the chooser, or chosen on the firmware page (265), is started through
 * startUpdateWith.
 */
#include "app/ConnectedView.h"

#include "app/DisconnectedView.h"
#include "core/AppConstants.h"
#include "core/AppProperties.h"
#include "core/ConstVar.h"
#include "link/FirmwareManager.h"
#include "link/LinkClock.h"
#include "link/MIDIManager.h"
#include "maintenance/FirmwareUpdate.h"
#include "platform/UserFolders.h"
#include "resources/BinaryData.h"
#include "ui/FileChooserSeam.h"
#include "ui/Palette.h"

// The look-and-feels are members declared after the button and slider, so they are destroyed
// first; the destructor detaches them for that reason.
ConnectedView::ConnectedView()
    : updateButton (TRANS ("Firmware Update")),
      buttonLookAndFeel (std::make_unique<ButtonLookAndFeel>()),
      sliderLookAndFeel (std::make_unique<MVLinearSliderLookAndFeel>())
{
    addAndMakeVisible (updateButton);
    updateButton.setLookAndFeel (buttonLookAndFeel.get());
    updateButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0x33ffffff));
    updateButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x33ffffff));
    updateButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff808080));
    updateButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffffff));
    // Hidden until the engine offers an update (247) or a failure brings it back.
    updateButton.setVisible (false);
    updateButton.onClick = [this] { startSelectFileForFirmwareUpdate(); };

    addAndMakeVisible (progressSlider);
    progressSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    progressSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    progressSlider.setLookAndFeel (sliderLookAndFeel.get());
    progressSlider.setRange (0.0, 1.0, 0.0);
    // Shown only while a transfer runs, and only as a display of progress.
    progressSlider.setVisible (false);

    firmwareUpdate = std::make_unique<FirmwareUpdate>();
    firmwareUpdate->setCommandTarget (this);
    // From here on the engine's commands come to this view.
    firmwareUpdate->resetUpdate();
}

ConnectedView::~ConnectedView()
{
    // The engine goes first, while the controls still exist; the look-and-feels are detached
    // before those members are destroyed.
    firmwareUpdate.reset();
    progressSlider.setLookAndFeel (nullptr);
    updateButton.setLookAndFeel (nullptr);
}

void ConnectedView::abandonUpdate()
{
    // After the first call the engine is null, so a second call returns here and the command
    // handlers skip the engine.
    if (firmwareUpdate == nullptr)
        return;

    firmwareUpdate->setCommandTarget (nullptr);
    firmwareUpdate->resetUpdate();
    firmwareUpdate.reset();
}

//==============================================================================
void ConnectedView::paint (juce::Graphics& g)
{
    // The same ground as the waiting screen, with the connected banner and the device wordmark,
    // and the title at y 350 of the design.
    paintScreenGround (g, getLocalBounds(), AMBER_IMAGE (connectedBanner), AMBER_IMAGE (deviceWordmark),
                       { 366, 207, 250, 30 }, palette::accent, TRANS ("Device Connected"), 350);

    // The view was built before the translation was installed.
    updateButton.label = TRANS ("Firmware Update");
}

void ConnectedView::resized()
{
    // Button and slider sit at the same design point and only one shows at a time. In a 1170 × 860
    // view the origin is (100, 100), so both land at (475, 596).
    const auto o = designOrigin (getLocalBounds());
    updateButton.setBounds (o.x + 375, o.y + 496, 220, 36);
    progressSlider.setBounds (o.x + 375, o.y + 496, 227, 10);
}

//==============================================================================
void ConnectedView::handleCommandMessage (int commandId)
{
    auto* hub = FirmwareManager::getInstance();

    switch (commandId)
    {
        // Progress is read from the engine after each block, with no notification, because the
        // slider is only a display.
        case blockSentCommand:
            if (firmwareUpdate != nullptr)
                progressSlider.setValue (firmwareUpdate->getProgress(), juce::dontSendNotification);
            break;

        case offerUpdateCommand:
            inUpdateMode = true;
            // The button stays hidden while a chooser is open; the chooser's answer shows it again
            // when needed.
            updateButton.setVisible (! choosingFile);
            break;

        // The chosen path and the running mark are both cleared before the link is let go.
        case finishedCommand:
            hub->clearFirmwarePath();
            hub->updateRunning = false;

            // The pedal restarts with its new firmware once the link lets go of it.
            getLinkClock().callAfterDelay (1000, []
            {
                // Looked up without creating, so the delayed call cannot bring a MIDI manager back
                // once it has gone.
                if (auto* midi = MIDIManager::getInstanceWithoutCreating())
                    midi->fsm.requestDisconnect();
            });
            break;

        case failedCommand:
        case timedOutCommand:
            // A failure reported while a tick's silent retry keeps the engine going is not the end.
            if (firmwareUpdate == nullptr || firmwareUpdate->isUpdateRunning() || ! hub->updateRunning)
                break;

            // Only the first report that finds the update marked gets this far. Clearing the mark
            // makes a second 260 or 261 break above, so the error shows once.
            hub->updateRunning = false;
            progressSlider.setVisible (false);
            showUpdateError();
            updateButton.setVisible (true);
            break;

        // The file failed the engine's check: the count of blocks done goes back to zero, and the
        // button returns for another choice.
        case badFileCommand:
            if (firmwareUpdate != nullptr)
                firmwareUpdate->blocksDone = 0;

            hub->updateRunning = false;
            progressSlider.setValue (0.0, juce::sendNotificationAsync);
            progressSlider.setVisible (false);
            ConstVar::getInstance()->getMVAlertWindow (TRANS ("Update Firmware"),
                                                       TRANS ("The firmware file is not compatible with your device."),
                                                       { TRANS ("OK") }, nullptr, false);
            updateButton.setVisible (true);
            break;

        // The file was already chosen on the firmware page, so no chooser opens; the update starts
        // at once with the hub's path.
        case startChosenUpdateCommand:
            inUpdateMode = true;
            startUpdateWith (juce::File (hub->getFirmwarePath()));
            break;

        default:
            break;
    }
}

void ConnectedView::startUpdateWith (const juce::File& file)
{
    if (firmwareUpdate == nullptr)
        return;

    // The slider is set back to 0 and takes the button's place before the transfer begins.
    progressSlider.setValue (0.0, juce::dontSendNotification);
    progressSlider.setVisible (true);
    updateButton.setVisible (false);
    // Marked before the engine starts: the pedal's replies run on the link's thread, and a
    // transfer that fails at once may have ended before startUpdate() returns; its 260 must
    // find the update marked. A file that fails the check comes back as 262, which clears it.
    FirmwareManager::getInstance()->updateRunning = true;
    firmwareUpdate->resetUpdate();
    firmwareUpdate->startUpdate (file);
}

void ConnectedView::showUpdateError()
{
    ConstVar::getInstance()->getMVAlertWindow (TRANS ("Update Firmware"), TRANS ("Update error, please try again!"),
                                               { TRANS ("OK") }, nullptr, false);
}

void ConnectedView::startSelectFileForFirmwareUpdate()
{
    // Two choosers answered one after the other would start the update twice.
    if (choosingFile)
        return;

    // Opens at the last firmware file, which is saved as a full path. An empty or relative
    // setting, or a path that no longer exists, falls back to the Documents folder.
    juce::File start;
    {
        const auto properties = createAppProperties();
        const auto lastPath = properties->getUserSettings()->getValue (SETTINGS_KEY_FIRMWARE_DIR);
        start = lastPath.isNotEmpty() && juce::File::isAbsolutePath (lastPath) ? juce::File (lastPath) : juce::File();
    }

    if (start == juce::File() || ! start.exists())
        start = platform::getDocumentsFolder();

    // The chooser answers later, maybe after the view has gone; the SafePointer is null then and
    // the answer is dropped.
    juce::Component::SafePointer<ConnectedView> safe (this);
    // Marked, and the button hidden, before the chooser opens, so a 247 arriving meanwhile leaves
    // the button hidden.
    choosingFile = true;
    updateButton.setVisible (false);

    FileChooserSeam::open ({}, start, "*.bin",
                           juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                           [safe] (const juce::Array<juce::File>& chosen)
    {
        if (safe == nullptr)
            return;

        safe->choosingFile = false;

        // The pedal may have left its update mode while the chooser was open.
        if (! safe->inUpdateMode)
            return;

        // Cancelled: the button comes back for another try.
        if (chosen.isEmpty())
        {
            safe->updateButton.setVisible (true);
            return;
        }

        const auto file = chosen.getFirst();

        // An empty path, or one that is not an existing file, shows the update error instead of
        // starting.
        if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        {
            safe->updateButton.setVisible (true);
            safe->showUpdateError();
            return;
        }

        {
            // The path is saved before the update starts, so the next chooser opens here even if
            // this update fails.
            const auto properties = createAppProperties();
            properties->getUserSettings()->setValue (SETTINGS_KEY_FIRMWARE_DIR, file.getFullPathName());
            properties->saveIfNeeded();
        }

        safe->startUpdateWith (file);
    });
}
