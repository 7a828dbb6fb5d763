/*
 * Guards that return true to let an action go on, or else show a one-button alert through
 * ConstVar's getMVAlertWindow, with no callback and no don't-show-again box, and return false.
 */
#include "ui/DeviceCheck.h"

#include "core/ConstVar.h"
#include "core/DeviceRoot.h"
#include "stores/PresetModel.h"

bool checkDeviceVolume()
{
    if (ConstVar::getInstance()->findDeviceVolume())
        return true;

    showConnectionError();
    return false;
}

void showConnectionError()
{
    // OK is the only button, so the result needs no callback.
    ConstVar::getInstance()->getMVAlertWindow (TRANS ("Operation failed"),
                                               TRANS ("Connection error. Please restart the software."),
                                               { TRANS ("OK") }, nullptr, false);
}

// When no bank is loaded the volume is not looked for at all, because && stops at the first false.
bool checkDeviceAndBank()
{
    // The bank first: the volume may be back already, but the records are not the pedal's
    // until it has been loaded again.
    if (PresetModel::getInstance()->isBankLoaded() && ConstVar::getInstance()->findDeviceVolume())
        return true;

    showConnectionError();
    return false;
}

juce::String bankNotSavedMessage()
{
    return TRANS ("The presets could not be saved on the device. Please check the stability of the USB connection and ensure sufficient device storage.");
}

bool checkExportFolder (const juce::File& folder, const juce::String& title)
{
    if (! isOnDeviceVolume (folder))
        return true;

    ConstVar::getInstance()->getMVAlertWindow (title, TRANS ("Please choose a folder on the computer, not on the device."),
                                               { TRANS ("OK") }, nullptr, false);
    return false;
}
