#pragma once

/** Looks for the pedal's volume before an action on its files.

    Returns ConstVar's findDeviceVolume(); when that fails it also shows "Operation failed" /
    "Connection error. Please restart the software." / "OK", so callers only stop. Message
    thread only. */
bool checkDeviceVolume();
