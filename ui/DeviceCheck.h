#pragma once

#include <juce_core/juce_core.h>

/** Looks for the pedal's volume before an action on its files.

    Returns ConstVar's findDeviceVolume(); when that fails it also shows the connection error
    (showConnectionError), so callers only stop. Message thread only. */
bool checkDeviceVolume();

/** "Operation failed" / "Connection error. Please restart the software." / "OK": the pedal, or
    what an action was started on, has gone. The one alert every page shows for it. Message
    thread only. */
void showConnectionError();

/** Whether the pedal is still there to write to: its volume is found and its bank is loaded
    (the records in the store are the pedal's). When it is not, shows the connection error and
    returns false.

    Every step that completes after a chooser, a confirmation, a dialog or a drop asks it first:
    the pedal may have gone meanwhile, its records are then zeroed, and its mount folder may
    stay behind on the computer's own disk. Message thread only. */
bool checkDeviceAndBank();

/** The message of a failed save of the pedal's preset bank (translated), for the alert of the
    action that made the change. */
juce::String bankNotSavedMessage();

/** Whether a folder the user chose for an export may take it: a folder on the pedal's own
    volume may not (its files would land among the pedal's). When it is on the volume, shows
    title / "Please choose a folder on the computer, not on the device." / "OK" and returns
    false. Message thread only. */
bool checkExportFolder (const juce::File& folder, const juce::String& title);
