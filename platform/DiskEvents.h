#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace platform
{

/** What the system tells of one mounted disk volume: the stand-in for a disk-arbitration
    description. Vendor and model are the disk's inquiry strings with their padding removed. */
struct DiskDescription
{
    juce::String vendor;      ///< DADeviceVendor
    juce::String model;       ///< DADeviceModel
    juce::String volumeName;  ///< DAVolumeName: the last element of the mount path
    juce::String deviceName;  ///< the block device ("sdb1"), in place of the BSD name
    juce::String mountPath;   ///< the folder the volume is mounted on, without a trailing slash

    bool operator== (const DiskDescription& other) const;
    bool operator!= (const DiskDescription& other) const   { return ! operator== (other); }
};

//==============================================================================
/** One line of the mount table (/proc/self/mountinfo). */
struct MountEntry
{
    juce::String mountPath;   ///< with the table's octal escapes decoded
    juce::String source;      ///< "/dev/sdb1", "tmpfs"...
    juce::String fileSystem;  ///< "vfat", "exfat"...
    int majorNumber = 0, minorNumber = 0;
};

/** Reads the text of a mountinfo table. Malformed lines are skipped. */
std::vector<MountEntry> parseMountInfo (const juce::String& text);

/** Reads vendor and model of the disk behind a block device from sysfs ("<sysfsRoot>/class/
    block/<device>/device/vendor", or the parent disk's for a partition), with the padding
    of the inquiry strings stripped. Empty strings where nothing can be read. */
void readDiskIdentity (const juce::File& sysfsRoot, const juce::String& deviceName,
                       juce::String& vendor, juce::String& model);

/** The descriptions of the mounted block-device volumes in a mount table. */
std::vector<DiskDescription> describeMountedDisks (const std::vector<MountEntry>& mounts, const juce::File& sysfsRoot);

//==============================================================================
/**
    The disk-event session: tells its listener, on the message thread, when a disk volume
    appears, disappears or changes its description.

    The system session follows /proc/self/mountinfo and sysfs; tests make a session with no
    system source and inject the events.
*/
class DiskEventSession
{
public:
    class Listener
    {
    public:
        virtual void diskAppeared (const DiskDescription&) {}
        virtual void diskDisappeared (const DiskDescription&) {}
        virtual void diskDescriptionChanged (const DiskDescription&) {}
        virtual ~Listener() = default;
    };

    /** A session that follows the system's mounts (polled on the message thread). The volumes
        already mounted are reported as appearing, as a disk-arbitration session does. */
    static std::unique_ptr<DiskEventSession> createSystemSession (Listener& listener);

    /** A session with no source of its own, for tests. */
    explicit DiskEventSession (Listener& listener);
    virtual ~DiskEventSession();

    //==============================================================================
    /** Report events as the system would, synchronously on the calling (message) thread. */
    void injectAppeared (const DiskDescription& description)            { listener.diskAppeared (description); }
    void injectDisappeared (const DiskDescription& description)         { listener.diskDisappeared (description); }
    void injectDescriptionChanged (const DiskDescription& description)  { listener.diskDescriptionChanged (description); }

    /** Compares a new view of the mounted disks with the previous one and reports the
        differences. The system session calls it on every poll. */
    void updateMountedDisks (const std::vector<DiskDescription>& disks);

protected:
    Listener& listener;

private:
    std::vector<DiskDescription> known;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DiskEventSession)
};

} // namespace platform
