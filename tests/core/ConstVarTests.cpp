/*
 * Tests how the device root path and volume name come from setDeviceVolume and
 * ConstVar::findDeviceVolume. The fixture points the volume roots at a temporary folder and clears
 * the device volume on both entry and exit. makeVolume builds a volume holding an IRFiles folder
 * and a SYS entry. The cases cover a root before any volume, an explicit mount path, the search
 * for a volume with both entries, the last name being kept when none qualifies, and a disk-event
 * volume winning over a look-alike. A last test checks how the font-size setting maps to three
 * sizes.
 */
#include "core/ConstVar.h"
#include "core/DeviceRoot.h"
#include "platform/VolumesRoot.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
    struct DeviceRootTest : public ::testing::Test
    {
        DeviceRootTest()
        {
            // Volume discovery only sees the temporary folder during the test.
            platform::setVolumesRootsForTesting ({ volumes.getFullPathName() });
            setDeviceVolume ({}, {}, DeviceVolumeSource::none);
        }

        ~DeviceRootTest() override
        {
            setDeviceVolume ({}, {}, DeviceVolumeSource::none);
            platform::setVolumesRootsForTesting ({});
        }

        juce::File makeVolume (const juce::String& name, bool sysIsFile = false)
        {
            // SYS can be a folder or a plain file; the search accepts either.
            auto volume = volumes.getChildFile (name);
            volume.getChildFile ("IRFiles").createDirectory();
            if (sysIsFile)
                volume.getChildFile ("SYS").create();
            else
                volume.getChildFile ("SYS").createDirectory();
            return volume;
        }

        TemporaryFolder folder;
        // folder is declared first, so it exists before volumes is made inside it.
        juce::File volumes = folder.make ("volumes");
    };
}

TEST_F (DeviceRootTest, DeviceRootBeforeAnyVolumeNamesAFolderThatCannotExist)
{
    // The pedal's folders lying loose in the volumes root must not pass for the pedal's.
    volumes.getChildFile ("SYS").createDirectory();
    volumes.getChildFile ("IRFiles").createDirectory();
    volumes.getChildFile ("SYS/option.bin").replaceWithText ("x");

    // With no volume set, the root is a path under the volumes root that ends in a slash, does not
    // exist and cannot be created.
    const juce::File root (getDeviceRootPath());

    EXPECT_TRUE (getDeviceRootPath().startsWith (volumes.getFullPathName() + "/"));
    EXPECT_TRUE (getDeviceRootPath().endsWith ("/"));
    EXPECT_NE (root, volumes);
    EXPECT_FALSE (root.exists());
    EXPECT_FALSE (juce::File (getDeviceRootPath() + "SYS/option.bin").exists());
    EXPECT_FALSE (juce::File (getDeviceRootPath() + "IRFiles").isDirectory());
    EXPECT_TRUE (root.createDirectory().failed());
    EXPECT_FALSE (juce::FileOutputStream (root.getChildFile ("SYS/option.bin")).openedOk());
    EXPECT_EQ (getDeviceVolumeName(), "");
}

TEST_F (DeviceRootTest, DeviceRootIsTheMountPathAndASlash)
{
    // A disk event with a mount path gives that path followed by a slash.
    setDeviceVolume ("PEDAL", "/media/user/PEDAL", DeviceVolumeSource::diskEvent);
    EXPECT_EQ (getDeviceRootPath(), "/media/user/PEDAL/");
    EXPECT_EQ (getDeviceVolumeName(), "PEDAL");

    // A name with no mount path lives under the first volumes root.
    setDeviceVolume ("PEDAL", {}, DeviceVolumeSource::search);
    EXPECT_EQ (getDeviceRootPath(), volumes.getFullPathName() + "/PEDAL/");
}

TEST_F (DeviceRootTest, FindsAVolumeHoldingBothEntriesEvenAPlainFileNamedSys)
{
    // Stick lacks both entries and OnlyIR lacks SYS, so only PEDAL qualifies.
    volumes.getChildFile ("Stick").createDirectory();
    volumes.getChildFile ("OnlyIR/IRFiles").createDirectory();
    makeVolume ("PEDAL", true);

    auto* constants = ConstVar::getInstance();
    ASSERT_TRUE (constants->findDeviceVolume());
    EXPECT_EQ (getDeviceVolumeName(), "PEDAL");
    EXPECT_EQ (getDeviceRootPath(), volumes.getFullPathName() + "/PEDAL/");
}

TEST_F (DeviceRootTest, KeepsTheLastNameWhenNothingQualifies)
{
    auto pedal = makeVolume ("PEDAL");
    auto* constants = ConstVar::getInstance();
    ASSERT_TRUE (constants->findDeviceVolume());

    // After the volume is removed, the search fails but the last name is kept.
    pedal.deleteRecursively();
    EXPECT_FALSE (constants->findDeviceVolume());
    EXPECT_EQ (getDeviceVolumeName(), "PEDAL");
}

TEST_F (DeviceRootTest, TheVolumeOfTheDiskEventWinsOverALookAlikeWhileItQualifies)
{
    makeVolume ("A-Stick");    // listed first on most file systems, but only a copy
    auto pedal = makeVolume ("PEDAL");
    // The disk event names the same volume the search would also accept.
    setDeviceVolume ("PEDAL", pedal.getFullPathName(), DeviceVolumeSource::diskEvent);

    auto* constants = ConstVar::getInstance();
    ASSERT_TRUE (constants->findDeviceVolume());
    EXPECT_EQ (getDeviceVolumeName(), "PEDAL");

    // Once the pedal's volume no longer qualifies, the search decides.
    pedal.getChildFile ("SYS").deleteRecursively();
    // The search now finds the copy and records search as the source.
    ASSERT_TRUE (constants->findDeviceVolume());
    EXPECT_EQ (getDeviceVolumeName(), "A-Stick");
    EXPECT_EQ (getDeviceVolumeSource(), DeviceVolumeSource::search);
}

TEST (ConstVarTest, FontSizeSettingShiftsAllThreeSizes)
{
    struct Case { int setting; float small, medium, large; };

    // Settings 0, 1 and 2 each take 2 points off all three sizes; 7 falls outside them and gives
    // the same sizes as 1.
    for (auto c : { Case { 0, 16, 17, 24 }, Case { 1, 14, 15, 22 }, Case { 2, 12, 13, 20 }, Case { 7, 14, 15, 22 } })
    {
        ConstVar constants;
        constants.applyFontSizeSetting (c.setting);
        EXPECT_EQ (constants.smallFontSize, c.small) << c.setting;
        EXPECT_EQ (constants.mediumFontSize, c.medium) << c.setting;
        EXPECT_EQ (constants.largeFontSize, c.large) << c.setting;
    }
}
