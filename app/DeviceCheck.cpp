/*
 * Returns whether the pedal's volume is found. When it is not, the user first gets a connection
 * error that asks for a restart.
 */
#include "app/DeviceCheck.h"

#include "app/ConstVar.h"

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
