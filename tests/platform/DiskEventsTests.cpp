/*
 * Checks the Linux disk-watching code. parseMountInfo reads a mountinfo text into mount entries,
 * and describeMountedDisks joins those entries with a sysfs tree to describe each mounted disk.
 * DiskEventSession compares successive disk lists to report what appeared, changed or went away.
 * The sysfs tree is built in a temporary folder so vendor and model files can be set per test. The
 * listener records each callback as a line of text so the whole order of events can be compared at
 * once.
 */
#include "platform/DiskEvents.h"
#include "support/SourceTree.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

using platform::DiskDescription;

namespace
{
    juce::File fixture (const char* name)
    {
        return sourceTree().getChildFile ("tests/platform/fixtures").getChildFile (name);
    }

    // A sysfs tree as the kernel lays it out: the partition is a link into its disk's folder,
    // and only the disk has "device" with the padded SCSI inquiry strings.
    void addDisk (const juce::File& sysfs, const juce::String& disk, const juce::String& partition,
                  const juce::String& vendor, const juce::String& model)
    {
        auto diskFolder = sysfs.getChildFile ("devices/usb/host/block").getChildFile (disk);
        diskFolder.getChildFile ("device").createDirectory();
        diskFolder.getChildFile ("device/vendor").replaceWithText (vendor + "\n");
        diskFolder.getChildFile ("device/model").replaceWithText (model + "\n");

        auto classBlock = sysfs.getChildFile ("class/block");
        classBlock.createDirectory();
        // The link makes class/block/<disk> point at the disk's folder, the way the kernel's class
        // entries point into the device tree.
        diskFolder.createSymbolicLink (classBlock.getChildFile (disk), true);

        // An empty partition stands for a file system made on the whole disk, so the disk itself
        // is the mounted device.
        if (partition.isNotEmpty())
        {
            auto partitionFolder = diskFolder.getChildFile (partition);
            partitionFolder.createDirectory();
            partitionFolder.createSymbolicLink (classBlock.getChildFile (partition), true);
        }
    }

    struct RecordingDiskListener : public platform::DiskEventSession::Listener
    {
        void diskAppeared (const DiskDescription& d) override           { events.add ("appeared " + d.deviceName + " " + d.mountPath); }
        void diskDisappeared (const DiskDescription& d) override        { events.add ("disappeared " + d.deviceName); }
        void diskDescriptionChanged (const DiskDescription& d) override { events.add ("changed " + d.deviceName + " " + d.mountPath); }

        juce::StringArray events;
    };
}

TEST (MountTable, ReadsBlockDeviceMountsAndDecodesEscapes)
{
    const auto entries = platform::parseMountInfo (fixture ("mountinfo.txt").loadFileAsString());

    ASSERT_EQ (entries.size(), 6u);    // the two malformed lines are skipped
    // mountinfo writes spaces and backslashes in paths as octal escapes, which the parser must
    // turn back, as in "My Stick" and the backslash in the last path.
    EXPECT_EQ (entries[3].mountPath, "/run/media/ann/QUORVEL");
    EXPECT_EQ (entries[3].source, "/dev/sdb1");
    EXPECT_EQ (entries[3].fileSystem, "vfat");
    EXPECT_EQ (entries[3].majorNumber, 8);
    EXPECT_EQ (entries[3].minorNumber, 17);
    EXPECT_EQ (entries[4].mountPath, "/media/ann/My Stick");
    EXPECT_EQ (entries[5].mountPath, "/media/ann/Whole\\Disk");
}

TEST (MountTable, DescribesMountedDisksWithTheirInquiryStringsUnpadded)
{
    TemporaryFolder folder;
    const auto sysfs = folder.make ("sys");
    addDisk (sysfs, "sdb", "sdb1", "Morvek  ", "Quorvel Storage ");
    addDisk (sysfs, "sdc", "sdc1", "Generic ", "Flash Disk      ");
    addDisk (sysfs, "sdd", {}, "morvek  ", "Quorvel Storage ");

    // Each partition's vendor and model are expected to come from its disk's device folder, with
    // padding spaces trimmed. The volume name matches the last part of the mount path.
    const auto disks = platform::describeMountedDisks (platform::parseMountInfo (fixture ("mountinfo.txt").loadFileAsString()), sysfs);

    ASSERT_EQ (disks.size(), 4u);    // vda1 and the three USB disks; proc and tmpfs are no disks
    EXPECT_EQ (disks[1].deviceName, "sdb1");
    EXPECT_EQ (disks[1].vendor, "Morvek");
    EXPECT_EQ (disks[1].model, "Quorvel Storage");
    EXPECT_EQ (disks[1].volumeName, "QUORVEL");
    EXPECT_EQ (disks[1].mountPath, "/run/media/ann/QUORVEL");
    EXPECT_EQ (disks[2].vendor, "Generic");
    EXPECT_EQ (disks[2].volumeName, "My Stick");
    EXPECT_EQ (disks[3].vendor, "morvek");    // kept as it is: the comparison is case-sensitive
    EXPECT_EQ (disks[0].vendor, "");           // no sysfs entry: nothing to read
}

TEST (DiskEventSessionTest, ReportsAppearedChangedAndDisappearedDisks)
{
    RecordingDiskListener listener;
    platform::DiskEventSession session (listener);

    const DiskDescription pedal { "Morvek", "Quorvel Storage", "QUORVEL", "sdb1", "/media/ann/QUORVEL" };
    auto moved = pedal;
    moved.mountPath = "/media/ann/QUORVEL1";
    moved.volumeName = "QUORVEL1";
    const DiskDescription stick { "Generic", "Flash Disk", "Stick", "sdc1", "/media/ann/Stick" };

    // Disks are matched by deviceName: sdb1 returning under a new mount path is reported as a
    // change rather than a removal and an addition, and an unchanged list reports nothing.
    session.updateMountedDisks ({ pedal });
    session.updateMountedDisks ({ pedal, stick });
    session.updateMountedDisks ({ moved, stick });
    session.updateMountedDisks ({ moved, stick });
    session.updateMountedDisks ({ stick });

    EXPECT_EQ (listener.events, juce::StringArray ({ "appeared sdb1 /media/ann/QUORVEL",
                                                     "appeared sdc1 /media/ann/Stick",
                                                     "changed sdb1 /media/ann/QUORVEL1",
                                                     "disappeared sdb1" }));
}
