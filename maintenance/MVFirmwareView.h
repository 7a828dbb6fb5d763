#pragma once

#include "maintenance/CheckUpdate.h"
#include "maintenance/WebLinkButton.h"
#include "ui/ButtonLookAndFeel.h"
#include "ui/FileChooseLookAndFeel.h"
#include "ui/MVTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/**
    The "Firmware" tab: the backup section, the pedal's firmware version and the chosen file's,
    the file box, "Check update", "Update now", the download link and the recovery steps.

    Choosing a file records it with the link's hub; "Update now" checks the file and asks the
    pedal to restart in its update mode, where the connected view runs the update.
*/
class MVFirmwareView : public juce::Component,
                       public juce::FilenameComponentListener
{
public:
    MVFirmwareView();
    ~MVFirmwareView() override;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;

    /** The user picked a file in the file box. */
    void filenameComponentChanged (juce::FilenameComponent*) override;

    /** Clears the file box without notice, shows the last backup's date and enables "Load
        Backup" when the date file exists. Never disables the button. */
    void updateBackupTime();

    //==============================================================================
    /** Button and link colours. */
    static constexpr juce::uint32 buttonColour = 0x33FFFFFF, textOffColour = 0xFF808080,
                                  textOnColour = 0xFFFFFFFF;

    // Look-and-feels first: they outlive the children that use them.
    std::unique_ptr<FileChooseLookAndFeel> fileChooserLookAndFeel;
    ButtonLookAndFeel checkUpdateLookAndFeel, updateNowLookAndFeel, saveBackupLookAndFeel, loadBackupLookAndFeel;

    juce::FilenameComponent firmwareFileChooser;
    WebLinkButton downloadFirmwareLink;
    MVTextButton checkUpdateButton;
    MVTextButton updateNowButton;

    /** The chosen file's version ("V 1.2", "V 1.2.3", "B ..."). */
    juce::String selectedFirmwareText;

    std::unique_ptr<MVTextButton> saveBackupButton, loadBackupButton;

    /** The date of the last backup. */
    juce::String backupTimeText;

    /** The pedal's firmware version as it reported it; the main component writes it. */
    juce::String currentFirmwareText;

    /** The check behind "Check update" (firmware). */
    CheckUpdate checkUpdate { false };

private:
    void updateNow();
    void styleButton (MVTextButton&, ButtonLookAndFeel&);
    void setNewFirmwareMark (bool isNew);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MVFirmwareView)
};
