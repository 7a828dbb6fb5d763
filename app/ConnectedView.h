#pragma once

#include "ui/ButtonLookAndFeel.h"
#include "ui/MVLinearSliderLookAndFeel.h"
#include "ui/MVSliderL.h"
#include "ui/MVTextButton.h"
#include "ui/ParentComponet.h"

#include <memory>

class FirmwareUpdate;

/**
    The screen shown while the pedal's data loads and while the pedal is in its update mode.

    It owns the firmware-update engine and turns its command messages into screen changes:
    the "Firmware Update" button lets the user pick a firmware file, the display-only slider
    shows the update's progress. Message thread only.
*/
class ConnectedView : public ParentComponet
{
public:
    /** Command ids sent to this view. */
    enum Command
    {
        blockSentCommand = 241,
        offerUpdateCommand = 247,       ///< update mode, no firmware file chosen: show the button
        finishedCommand = 259,
        failedCommand = 260,
        timedOutCommand = 261,
        badFileCommand = 262,
        startChosenUpdateCommand = 265  ///< update mode with a file chosen on the firmware page
    };

    /** Builds the screen and the firmware-update engine, whose commands come here. */
    ConnectedView();
    ~ConnectedView() override;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void handleCommandMessage (int commandId) override;

    /** The click on "Firmware Update": asks for a firmware file, then starts the update.
        One chooser at a time: the button hides while it is open, and a second call meanwhile
        does nothing. */
    void startSelectFileForFirmwareUpdate();

    /** True while the firmware file chooser is open. */
    bool isChoosingFile() const noexcept                { return choosingFile; }

    /** The pedal left its update mode (its link went): a file picked after this starts nothing. */
    void leaveUpdateMode()                              { inUpdateMode = false; }

    /** Quitting: the engine stops and leaves the link before the link goes. */
    void abandonUpdate();

    //==============================================================================
    MVTextButton updateButton;
    MVSliderL progressSlider;

    /** The engine; null only in tests that build the view alone after abandonUpdate(). */
    std::unique_ptr<FirmwareUpdate> firmwareUpdate;

private:
    void startUpdateWith (const juce::File& file);
    void showUpdateError();

    std::unique_ptr<ButtonLookAndFeel> buttonLookAndFeel;
    std::unique_ptr<MVLinearSliderLookAndFeel> sliderLookAndFeel;
    bool inUpdateMode = false;
    bool choosingFile = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConnectedView)
};
