#pragma once

#include "platform/DiskEvents.h"

class LoadDiskClient;

/**
    Recognises the pedal's storage volume among the disks the system reports (vendor "Morvek",
    model "Quorvel Storage") and follows it: on appearance it names the device volume and hands
    over to the main component's volume timer; on disappearance it empties the preset and IR
    stores, stops a waiting load and returns the screens to the disconnected view.

    It is the listener of the program's DiskEventSession; its callbacks run on the message thread.
*/
class PedalVolumeWatcher : public platform::DiskEventSession::Listener
{
public:
    /** What the volume drives in the main component. */
    class Target
    {
    public:
        virtual ~Target() = default;

        /** The pedal's volume appeared: restart the volume timer's count, stop the storage
            timer and start the volume timer (1000 ms). */
        virtual void pedalVolumeAppeared() = 0;

        /** The pedal's volume went away: hide the main page and the connected view, show the
            disconnected view. */
        virtual void pedalVolumeDisappeared() = 0;
    };

    /** The IR page's load state is where a running load is found; it may be null. */
    PedalVolumeWatcher (Target& target, LoadDiskClient* irPage);

    static constexpr const char* pedalVendor = "Morvek";
    static constexpr const char* pedalModel = "Quorvel Storage";

    /** True when a disk description is the pedal's volume: its vendor and model, and a volume name. */
    static bool isPedalVolume (const platform::DiskDescription& description);

    //==============================================================================
    void diskAppeared (const platform::DiskDescription&) override;
    void diskDisappeared (const platform::DiskDescription&) override;
    void diskDescriptionChanged (const platform::DiskDescription&) override {}

private:
    Target& target;
    LoadDiskClient* irPage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PedalVolumeWatcher)
};
