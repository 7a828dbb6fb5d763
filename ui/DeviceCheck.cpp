#include "ui/DeviceCheck.h"

#include "core/ConstVar.h"

bool checkDeviceVolume()
{
    auto* constVar = ConstVar::getInstance();

    if (constVar->findDeviceVolume())
        return true;

    constVar->getMVAlertWindow (TRANS ("Operation failed"),
                                TRANS ("Connection error. Please restart the software."),
                                { TRANS ("OK") }, nullptr, false);
    return false;
}
