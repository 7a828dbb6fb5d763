/*
 * Compares each disk the system reports with the pedal's vendor and model, after printing the
 * disk's description to standard output. On a match it records the device volume, sets the disk
 * store's presence flag and tells the target. When the pedal's volume goes away it clears the
 * flag, stops the running load from retrying, queues the clearing of both stores until no worker
 * uses them, and then tells the target.
 */
#include "app/PedalVolumeWatcher.h"

#include "core/DeviceRoot.h"
#include "irs/LoadDisk.h"
#include "stores/DiskModel.h"
#include "stores/PresetModel.h"
#include "stores/StoreWorkGate.h"

#include <cstdio>

namespace
{
    void printDescriptionValue (const juce::String& value)
    {
        const auto utf8 = value.toStdString();
        // The precision limits the output to the string's byte count.
        std::printf ("%.*s\n\n", (int) utf8.size(), utf8.c_str());
    }

    void printDescription (const platform::DiskDescription& description)
    {
        for (const auto* value : { &description.vendor, &description.model, &description.volumeName })
            if (value->isNotEmpty())
                printDescriptionValue (*value);
    }
}

PedalVolumeWatcher::PedalVolumeWatcher (Target& t, LoadDiskClient* page)
    : target (t), irPage (page)
{
}

bool PedalVolumeWatcher::isPedalVolume (const platform::DiskDescription& description)
{
    // A disk whose vendor and model match but whose volume name is empty is rejected, so
    // setDeviceVolume never receives an empty name.
    return description.vendor.isNotEmpty() && description.volumeName.isNotEmpty()
        && description.vendor == pedalVendor && description.model == pedalModel;
}

void PedalVolumeWatcher::diskAppeared (const platform::DiskDescription& description)
{
    std::printf ("disk %s appeared\n", description.deviceName.toRawUTF8());
    printDescription (description);

    if (! isPedalVolume (description))
        return;

    setDeviceVolume (description.volumeName, description.mountPath, DeviceVolumeSource::diskEvent);
    DiskModel::getInstance()->volumePresent = true;
    target.pedalVolumeAppeared();
}

void PedalVolumeWatcher::diskDisappeared (const platform::DiskDescription& description)
{
    std::printf ("disk %s 磁盘消失\n", description.deviceName.toRawUTF8());
    printDescription (description);

    if (! isPedalVolume (description))
        return;

    // The flag and the load's retries change at once: a running load reads them and stops.
    // The stores themselves are changed only when no worker is using them.
    DiskModel::getInstance()->volumePresent = false;

    // With a null page there is no load to stop; the atomic load pointer is read once.
    if (irPage != nullptr)
        if (auto* load = irPage->currentLoad.load())
            load->retryAllowed = false;

    StoreWorkGate::applyWhenIdle ([]
    {
        PresetModel::getInstance()->clearRecords();
        DiskModel::getInstance()->clearIRList();
    });

    // The screens change at once, whether or not the queued clearing has run yet.
    target.pedalVolumeDisappeared();
}
