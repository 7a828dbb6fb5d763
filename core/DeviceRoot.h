#pragma once

#include <juce_core/juce_core.h>

/** Where the pedal's storage volume was last seen, and by whom. */
enum class DeviceVolumeSource
{
    none,       ///< no volume known yet
    diskEvent,  ///< reported by the disk-event callbacks, which check the disk's vendor and model
    search      ///< found by searching the volumes roots for "SYS" and "IRFiles"
};

/** The pedal volume's name (the last element of its mount path), as last set. Empty before
    any volume is known. Safe to call from any thread: it returns a copy. */
juce::String getDeviceVolumeName();

/** The pedal volume's mount path without a trailing slash, or empty before any is known. */
juce::String getDeviceVolumePath();

/** Who set the current volume. */
DeviceVolumeSource getDeviceVolumeSource();

/** Replaces the pedal's volume: its name and the folder it is mounted on. An empty name makes
    the volume absent again (as a name that could not be read). Message thread. */
void setDeviceVolume (const juce::String& name, const juce::String& mountPath, DeviceVolumeSource source);

/** The folder every file on the pedal is named from: the volume's mount path followed by "/".
    Before any volume is known, a folder below the first volumes root whose name is too long
    for any file system, so that no folder can exist there. Does not check that the volume is
    mounted. */
juce::String getDeviceRootPath();

/** True when file is the pedal's volume or lies inside it (links resolved). False while no
    volume is known. */
bool isOnDeviceVolume (const juce::File& file);
