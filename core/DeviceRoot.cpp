#include "core/DeviceRoot.h"

#include "platform/VolumesRoot.h"

#include <filesystem>
#include <mutex>

namespace
{
    // Written on the message thread while progress-window workers read it: every access
    // goes through the lock, and readers get copies.
    struct DeviceVolume
    {
        std::mutex lock;
        juce::String name, mountPath;
        DeviceVolumeSource source = DeviceVolumeSource::none;
    };

    DeviceVolume& deviceVolume()
    {
        static DeviceVolume volume;
        return volume;
    }
}

juce::String getDeviceVolumeName()
{
    auto& volume = deviceVolume();
    const std::lock_guard<std::mutex> lock (volume.lock);
    return volume.name;
}

juce::String getDeviceVolumePath()
{
    auto& volume = deviceVolume();
    const std::lock_guard<std::mutex> lock (volume.lock);
    return volume.mountPath;
}

DeviceVolumeSource getDeviceVolumeSource()
{
    auto& volume = deviceVolume();
    const std::lock_guard<std::mutex> lock (volume.lock);
    return volume.source;
}

void setDeviceVolume (const juce::String& name, const juce::String& mountPath, DeviceVolumeSource source)
{
    auto& volume = deviceVolume();
    const std::lock_guard<std::mutex> lock (volume.lock);

    if (name.isEmpty())
    {
        volume.name = {};
        volume.mountPath = {};
        volume.source = DeviceVolumeSource::none;
        return;
    }

    volume.name = name;
    volume.mountPath = mountPath.isNotEmpty() ? mountPath.trimCharactersAtEnd ("/")
                                              : platform::getFirstVolumesRoot() + "/" + name;
    volume.source = source;
}

juce::String getDeviceRootPath()
{
    const auto path = getDeviceVolumePath();

    if (path.isNotEmpty())
        return path + "/";

    // No file system takes a name longer than 255 bytes, so no folder, mounted or made by
    // hand, can ever stand at this path: nothing is read from or written to it.
    return platform::getFirstVolumesRoot() + "/" + juce::String::repeatedString ("no-volume-", 26) + "/";
}

bool isOnDeviceVolume (const juce::File& file)
{
    const auto volumePath = getDeviceVolumePath();

    if (volumePath.isEmpty() || file.getFullPathName().isEmpty())
        return false;

    // Compared as the file system resolves them: a folder reached through a link to the
    // volume is on the volume.
    const auto resolve = [] (const juce::String& path)
    {
        std::error_code error;
        const auto resolved = std::filesystem::weakly_canonical (std::filesystem::path (path.toStdString()), error);
        return juce::File (juce::String (error ? path.toStdString() : resolved.string()));
    };

    const auto volume = resolve (volumePath);
    const auto target = resolve (file.getFullPathName());
    return target == volume || target.isAChildOf (volume);
}
