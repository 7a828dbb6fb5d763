/*
 * Exercises installing a zipped factory archive as the local factory folder and unpacking it
 * alone. Archives are built in memory by ZipBuilder, written beside the factory folder in a
 * temporary maker folder, and passed to FactoryArchive::install; rejected archives have to leave
 * the earlier local copy byte-identical and nothing else in the maker folder. Free space and the
 * volume's size and cluster size are faked through FreeSpace hooks, which TearDown lifts; the last
 * tests cover a deflated entry larger than announced and how version.bin is read.
 */
#include "maintenance/DeviceBackup.h"
#include "maintenance/FactoryArchive.h"
#include "platform/FreeSpace.h"
#include "support/FolderSnapshot.h"
#include "support/PedalVolume.h"
#include "support/TemporaryFolder.h"
#include "support/ZipBuilder.h"

#include <gtest/gtest.h>

namespace
{
    struct FactoryArchiveTest : public ::testing::Test
    {
        void TearDown() override
        {
            // -1 lifts both free-space hooks so that one test's room limits do not reach the next.
            FreeSpace::setForTesting (-1);
            FreeSpace::setVolumeForTesting (-1, -1);
        }

        juce::File factoryFolder() const   { return maker.getFile().getChildFile ("AmberTrace"); }
        juce::File archive() const         { return maker.getFile().getChildFile ("AmberTrace.zip"); }

        void makeLocalCopy() const
        {
            // A smaller archive than good(), with one IR and one SYS file, so that a wrong
            // replacement by a later install would show up in the snapshot comparison.
            ZipBuilder::factoryLayout ("1.0.1", { "Old.hrir" }, { "PresetA.bin" }).writeTo (archive());
            ASSERT_TRUE (FactoryArchive::install (archive(), factoryFolder()));
            // The archive is deleted so the maker folder holds only the factory folder before each
            // test writes its own archive.
            archive().deleteFile();
        }

        TemporaryFolder maker;
    };

    ZipBuilder good()
    {
        // Two IRs and three SYS files with a version; the tests add entries to it or cut its
        // bytes.
        return ZipBuilder::factoryLayout ("1.0.2", { "Hall.hrir", "Room.hrir" }, { "PresetA.bin", "IndexA.bin", "option.bin" });
    }
}

TEST_F (FactoryArchiveTest, AGoodArchiveBecomesTheFactoryFolder)
{
    // A resource-fork entry, an IR in a nested folder, a stray file at the top, and an explicit
    // directory entry for SYS, all of which the install is expected to skip or tolerate.
    good().addFile ("__MACOSX/AmberTrace/._version.bin", "resource fork")
          .addFile ("AmberTrace/IRFiles/deeper/x.hrir", "skipped")
          .addFile ("AmberTrace/notes.txt", "skipped")
          .addFile ("AmberTrace/SYS/", "")
          .writeTo (archive());

    ASSERT_TRUE (FactoryArchive::install (archive(), factoryFolder()));

    const auto tree = snapshotFolder (factoryFolder());
    EXPECT_EQ (tree.size(), 8u);   // two folders, version.bin, two IRs, three SYS files
    EXPECT_EQ (tree.at ("version.bin"), "1.0.2");
    EXPECT_EQ (tree.count ("IRFiles/Hall.hrir"), 1u);
    EXPECT_EQ (tree.count ("SYS/option.bin"), 1u);
    EXPECT_EQ (FactoryArchive::readVersionText (factoryFolder()), "1.0.2");

    // Only the factory folder and the archive are in the maker folder.
    EXPECT_EQ (maker.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_F (FactoryArchiveTest, HostileOrBrokenArchivesLeaveTheLocalCopyWhole)
{
    makeLocalCopy();
    const auto localCopy = snapshotFolder (factoryFolder());
    // The good archive's full length, used to cut the truncated and half cases.
    const auto goodBytes = good().build();

    // A fixed seed makes the random bytes the same on every run.
    juce::Random random (17);
    juce::MemoryBlock noise (4096);
    random.fillBitsRandomly (noise.getData(), noise.getSize());

    struct Case { const char* name; juce::MemoryBlock bytes; };
    const Case cases[] =
    {
        { "../x",                      good().addFile ("../x", "evil").build() },
        { "/x",                        good().addFile ("/x", "evil").build() },
        { "AmberTrace/../../x",        good().addFile ("AmberTrace/../../x", "evil").build() },
        { "AmberTrace/SYS/../../x",    good().addFile ("AmberTrace/SYS/../../x", "evil").build() },
        { "backslash ..",              good().addFile ("AmberTrace\\..\\..\\x", "evil").build() },
        { "drive letter",              good().addFile ("C:/x", "evil").build() },
        { "link entry",                good().addLink ("AmberTrace/SYS/link.bin", "/etc/passwd").build() },
        { "empty",                     ZipBuilder().build() },
        { "truncated",                 good().build ((juce::int64) goodBytes.getSize() - 30) },
        { "half",                      good().build ((juce::int64) goodBytes.getSize() / 2) },
        { "random bytes",              noise },
        { "nothing at all",            juce::MemoryBlock() },
        { "no SYS",                    ZipBuilder::factoryLayout ("1.0.2", { "Hall.hrir" }, {}).build() },
        { "no version.bin",            ZipBuilder().addFile ("AmberTrace/SYS/PresetA.bin", "x").build() },
        { "shorter than announced",    good().announceMore ("AmberTrace/IRFiles/Hall.hrir", 10).build() },
        { "wrong top folder",          ZipBuilder().addFile ("Other/version.bin", "2").addFile ("Other/SYS/b", "x").build() },
    };

    for (const auto& c : cases)
    {
        // Each case reuses the same archive path, replacing its bytes.
        archive().replaceWithData (c.bytes.getData(), c.bytes.getSize());

        EXPECT_FALSE (FactoryArchive::install (archive(), factoryFolder())) << c.name;
        EXPECT_EQ (describeDifference (localCopy, snapshotFolder (factoryFolder())), "") << c.name;

        // Nothing but the factory folder and the archive: no staging, nothing that escaped.
        for (const auto& entry : juce::RangedDirectoryIterator (maker.getFile(), false, "*", juce::File::findFilesAndDirectories))
            EXPECT_TRUE (entry.getFile() == factoryFolder() || entry.getFile() == archive()) << c.name << ": " << entry.getFile().getFileName();

        // The parent of the maker folder is where a "../x" entry would have landed.
        EXPECT_FALSE (maker.getFile().getParentDirectory().getChildFile ("x").exists()) << c.name;
    }
}

TEST_F (FactoryArchiveTest, TheUnpackedFilesMustFitTheFreeSpace)
{
    makeLocalCopy();
    const auto localCopy = snapshotFolder (factoryFolder());
    good().writeTo (archive());

    // Far too little room for the unpacked files, so the install is refused before anything
    // changes.
    FreeSpace::setForTesting (100);
    EXPECT_FALSE (FactoryArchive::install (archive(), factoryFolder()));
    EXPECT_EQ (describeDifference (localCopy, snapshotFolder (factoryFolder())), "");

    // 8 MiB is enough, and the same archive now installs.
    FreeSpace::setForTesting (8 << 20);
    EXPECT_TRUE (FactoryArchive::install (archive(), factoryFolder()));
    EXPECT_EQ (FactoryArchive::readVersionText (factoryFolder()), "1.0.2");
}

TEST_F (FactoryArchiveTest, RoomIsCountedInClustersAndBoundedByThePedalsVolume)
{
    makeLocalCopy();
    const auto localCopy = snapshotFolder (factoryFolder());
    good().writeTo (archive());

    // Six small files: they fit 2 MiB by bytes, not in clusters of 1 MiB with the margin.
    FreeSpace::setForTesting (2 << 20);
    // The first argument is the volume size, left unset here; the second is the cluster size.
    FreeSpace::setVolumeForTesting (-1, 1 << 20);
    EXPECT_FALSE (FactoryArchive::install (archive(), factoryFolder()));
    EXPECT_EQ (describeDifference (localCopy, snapshotFolder (factoryFolder())), "");

    // Room on the computer, but more than the whole pedal holds.
    const PedalVolume pedal;
    pedal.makeCurrent();
    FreeSpace::setForTesting (-1);
    // The computer's free space is left unlimited; a 1 MiB pedal volume with 4096-byte clusters is
    // too small.
    FreeSpace::setVolumeForTesting (1 << 20, 4096);
    EXPECT_FALSE (FactoryArchive::install (archive(), factoryFolder()));
    EXPECT_EQ (describeDifference (localCopy, snapshotFolder (factoryFolder())), "");

    // At 4 MiB the same archive fits.
    FreeSpace::setVolumeForTesting (4 << 20, 4096);
    EXPECT_TRUE (FactoryArchive::install (archive(), factoryFolder()));
    EXPECT_EQ (FactoryArchive::readVersionText (factoryFolder()), "1.0.2");
}

TEST_F (FactoryArchiveTest, AnInstallCutBetweenItsRenamesPutsTheLocalCopyBackFirst)
{
    makeLocalCopy();
    const auto localCopy = snapshotFolder (factoryFolder());

    // The earlier install moved the local copy aside and ended there.
    ASSERT_TRUE (factoryFolder().moveFileTo (DeviceBackup::oldBeside (factoryFolder())));
    // The archive lacks version.bin and so is refused, but only after the copy aside has been
    // handled.
    ZipBuilder().addFile ("AmberTrace/SYS/PresetA.bin", "no version.bin").writeTo (archive());

    EXPECT_FALSE (FactoryArchive::install (archive(), factoryFolder()));
    // The refused install still puts the copy aside back in place.
    EXPECT_EQ (describeDifference (localCopy, snapshotFolder (factoryFolder())), "");
    EXPECT_FALSE (DeviceBackup::oldBeside (factoryFolder()).exists());
}

TEST_F (FactoryArchiveTest, ALocalCopyAsideThatCannotBePutBackIsKept)
{
    makeLocalCopy();
    const auto localCopy = snapshotFolder (factoryFolder());

    // The earlier install moved the local copy aside; a file now stands where it goes.
    ASSERT_TRUE (factoryFolder().moveFileTo (DeviceBackup::oldBeside (factoryFolder())));
    // The file sits where the local copy would be renamed back.
    ASSERT_TRUE (factoryFolder().replaceWithText ("in the way"));
    good().writeTo (archive());

    EXPECT_FALSE (FactoryArchive::install (archive(), factoryFolder()));
    // The local copy stays whole in its aside location, as the only copy.
    EXPECT_EQ (describeDifference (localCopy, snapshotFolder (DeviceBackup::oldBeside (factoryFolder()))), "");
    // The file in the way is not overwritten.
    EXPECT_EQ (factoryFolder().loadFileAsString(), "in the way");
}

TEST_F (FactoryArchiveTest, ADeflatedEntryThatInflatesPastItsSizeIsWrittenNoFurther)
{
    // 4 MiB of zeros deflate to a few KiB; the entry announces 10 bytes.
    juce::MemoryBlock zeros (4 << 20, true);
    auto zip = ZipBuilder::factoryLayout ("1.0.2", {}, { "PresetA.bin" });
    // announceMore with a negative amount lowers the announced size of the entry to exactly 10
    // bytes.
    zip.addDeflatedFile ("AmberTrace/IRFiles/Bomb.hrir", zeros)
       .announceMore ("AmberTrace/IRFiles/Bomb.hrir", 10 - (juce::int64) zeros.getSize())
       .writeTo (archive());

    const auto staging = maker.getFile().getChildFile ("staging");
    // Unpacking alone returns a juce::Result, which has to report failure.
    EXPECT_TRUE (FactoryArchive::unpackToStaging (archive(), staging).failed());

    const auto written = staging.getChildFile ("IRFiles/Bomb.hrir");
    // Whether or not the file is left, it holds no more than the 10 announced bytes.
    EXPECT_LE (written.exists() ? written.getSize() : 0, 10);
}

TEST_F (FactoryArchiveTest, VersionTextStopsAtZeroAndAt255Bytes)
{
    factoryFolder().createDirectory();
    const auto file = factoryFolder().getChildFile ("version.bin");

    // A missing version.bin reads as empty text.
    EXPECT_EQ (FactoryArchive::readVersionText (factoryFolder()), "") << "missing";

    // The byte after the zero is ignored.
    const char withZero[] = { '1', '.', '2', 0, '9' };
    file.replaceWithData (withZero, sizeof (withZero));
    EXPECT_EQ (FactoryArchive::readVersionText (factoryFolder()), "1.2");

    file.replaceWithText (juce::String::repeatedString ("7", 300));
    // 300 characters are cut to the first 255.
    EXPECT_EQ (FactoryArchive::readVersionText (factoryFolder()).length(), 255);

    file.replaceWithData ("1.0.2\n", 6);
    // A trailing newline is kept, not trimmed.
    EXPECT_EQ (FactoryArchive::readVersionText (factoryFolder()), "1.0.2\n");

    const unsigned char high[] = { 0xe9, 0x41 };
    file.replaceWithData (high, sizeof (high));
    // Each byte becomes the character with the same code, so 0xe9 becomes U+00E9 rather than being
    // decoded as UTF-8.
    EXPECT_EQ (FactoryArchive::readVersionText (factoryFolder()), juce::String::charToString (0xe9) + "A") << "each byte one character";
}
