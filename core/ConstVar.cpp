#include "core/ConstVar.h"

#include "core/DeviceRoot.h"
#include "platform/VolumesRoot.h"

#include <unistd.h>

JUCE_IMPLEMENT_SINGLETON (ConstVar)

ConstVar::ConstVar() = default;

ConstVar::~ConstVar()
{
    clearSingletonInstance();
}

void ConstVar::applyFontSizeSetting (int fontSizeSetting)
{
    const auto shift = fontSizeSetting == 0 ? 2.0f
                     : fontSizeSetting == 2 ? -2.0f
                                            : 0.0f;
    smallFontSize += shift;
    mediumFontSize += shift;
    largeFontSize += shift;
}

namespace
{
    // Any kind of entry counts, as the pedal's own folders may show up as anything the
    // file system can hold.
    bool entryExists (const juce::String& path)
    {
        return path.isNotEmpty() && ::access (path.toRawUTF8(), F_OK) == 0;
    }

    bool holdsPedalFolders (const juce::String& volumePath)
    {
        return entryExists (volumePath + "/SYS") && entryExists (volumePath + "/IRFiles");
    }
}

bool ConstVar::findDeviceVolume()
{
    // A volume whose disk has the pedal's vendor and model stays the pedal's volume while it
    // still qualifies: a user's USB stick holding a copy of the pedal's folders must never
    // take its place and receive the pedal's writes.
    if (getDeviceVolumeSource() == DeviceVolumeSource::diskEvent
         && holdsPedalFolders (getDeviceVolumePath()))
        return true;

    for (const auto& root : platform::getVolumesRoots())
    {
        for (const auto& entry : juce::RangedDirectoryIterator (juce::File (root), false, "*",
                                                                juce::File::findDirectories))
        {
            const auto volume = entry.getFile();

            if (holdsPedalFolders (volume.getFullPathName()))
            {
                setDeviceVolume (volume.getFileName(), volume.getFullPathName(), DeviceVolumeSource::search);
                return true;
            }
        }
    }

    return false;
}
