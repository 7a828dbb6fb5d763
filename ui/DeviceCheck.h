#pragma once

/** Looks for the pedal's volume before an action on its files.

    Returns ConstVar's findDeviceVolume(); when that fails it also shows the connection error
    (showConnectionError), so callers only stop. Message thread only. */
bool checkDeviceVolume();

/** "Operation failed" / "Connection error. Please restart the software." / "OK": the pedal, or
    what an action was started on, has gone. The one alert every page shows for it. Message
    thread only. */
void showConnectionError();
