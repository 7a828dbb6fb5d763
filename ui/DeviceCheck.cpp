#include "ui/DeviceCheck.h"

#include "core/ConstVar.h"

bool checkDeviceVolume()
{
    if (ConstVar::getInstance()->findDeviceVolume())
        return true;

    showConnectionError();
    return false;
}

void showConnectionError()
{
    ConstVar::getInstance()->getMVAlertWindow (TRANS ("Operation failed"),
                                               TRANS ("Connection error. Please restart the software."),
                                               { TRANS ("OK") }, nullptr, false);
}
