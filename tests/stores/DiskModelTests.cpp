/*
 * Tests DiskModel on the fixture's pedal volume: sorting the IR list, building entries from IR
 * headers, the favourites file, duplicate removal, lookup by id, the IR file listing and the
 * preview cache. Most tests fill the volume's IR folder with addIR or with hand-damaged images.
 * They then call listVolumeIRs or loadIRList and read the shared DiskModel instance through disk()
 * and names(). State left on that instance, such as favourites, carries from one step to the next
 * within a test, so several steps depend on the order they run in.
 */
#include "stores/StoresFixture.h"

#include "codec/HrirHeader.h"
#include "platform/UserFolders.h"

#include <cstring>

namespace
{
    // Builds an IRInfo for sort tests without any file behind it: the path under "/nowhere/" is
    // never created, so only name, length, channels and id matter.
    IRInfo entry (const juce::String& name, float seconds, int channels, int32_t id = 0)
    {
        IRInfo info;
        info.name = name;
        info.path = "/nowhere/" + name + ".hrir";
        info.lengthSeconds = seconds;
        info.channels = channels;
        info.id = id;
        return info;
    }

    // Names in the shared DiskModel's irList in their current order, the form every list check
    // compares against.
    juce::StringArray names()
    {
        juce::StringArray result;
        for (const auto& info : DiskModel::getInstance()->irList)
            result.add (info.name);
        return result;
    }

    // Only the first four bytes are set, holding the id in host byte order as memcpy copies it.
    FavouriteEntry favourite (int32_t id)
    {
        FavouriteEntry f;
        std::memcpy (f.bytes, &id, 4);
        return f;
    }
}

using DiskModelTest = StoresTest;

TEST_F (DiskModelTest, SortModesOrderTheListAsTheColumnsSay)
{
    // Each case gives a sort mode, an input list and the names expected after sortIRList.
    struct Case { int mode; juce::Array<IRInfo> list; juce::StringArray expected; };
    // As the expectations read: modes 0 and 1 order by length up and down, equal lengths keeping
    // input order (A before C). Modes 2 and 3 put mono or stereo first, that group coming out in
    // reverse of its input order. Modes 4 and 17 move favourites to the front. Modes 5 and 6 order
    // names regardless of case, with "A" staying ahead of "a" both ways.
    const Case cases[] = {
        { 0, { entry ("A", 2, 2), entry ("B", 1, 2), entry ("C", 2, 2) }, { "B", "A", "C" } },
        { 1, { entry ("A", 2, 2), entry ("B", 1, 2), entry ("C", 2, 2) }, { "A", "C", "B" } },
        { 2, { entry ("S1", 1, 2), entry ("M1", 1, 1), entry ("S2", 1, 2), entry ("M2", 1, 1) }, { "M2", "M1", "S1", "S2" } },
        { 3, { entry ("M1", 1, 1), entry ("S1", 1, 2), entry ("M2", 1, 1), entry ("S2", 1, 2) }, { "S2", "S1", "M1", "M2" } },
        { 4, { entry ("X", 1, 2, 9), entry ("F1", 1, 2, 1), entry ("Y", 1, 2, 8), entry ("F2", 1, 2, 2) }, { "F1", "F2", "X", "Y" } },
        { 17, { entry ("X", 1, 2, 9), entry ("F1", 1, 2, 1), entry ("Y", 1, 2, 8), entry ("F2", 1, 2, 2) }, { "F1", "F2", "X", "Y" } },
        { 5, { entry ("b", 1, 2), entry ("A", 1, 2), entry ("c", 1, 2), entry ("a", 1, 2) }, { "A", "a", "b", "c" } },
        { 6, { entry ("b", 1, 2), entry ("A", 1, 2), entry ("c", 1, 2), entry ("a", 1, 2) }, { "c", "b", "A", "a" } },
    };

    // Ids 2 and 1 are favourites, 2 listed first, yet mode 4 gives F1 before F2, so favourites
    // keep their list order rather than the favourites order.
    disk().favourites = { favourite (2), favourite (1) };

    for (const auto& c : cases)
    {
        // Each case replaces the whole list, so no case depends on the previous one's sort.
        disk().irList = c.list;
        disk().sortIRList (c.mode);
        EXPECT_EQ (names(), c.expected) << "mode " << c.mode;
    }

    // With no favourites, mode 4 leaves the list as it was: X stays ahead of F1.
    disk().favourites.clear();
    disk().irList = { entry ("X", 1, 2, 9), entry ("F1", 1, 2, 1) };
    disk().sortIRList (4);
    EXPECT_EQ (names(), juce::StringArray ({ "X", "F1" }));
}

TEST_F (DiskModelTest, TheIRListComesFromTheHeaders)
{
    const auto stereo = volume->addIR ("Stereo", 2, 9.9, 1);
    // Listed lengths come from the header, not from the seconds asked for here: this 0.5 s request
    // shows as 1.707 s below.
    const auto mono = volume->addIR ("Mono", 1, 0.5, 2);

    // Damaged headers: zero rate, zero channels, a file shorter than its header.
    auto image = PedalVolume::makeIRImage (2, 0.5, 3);
    // The third image starts as a valid stereo IR; its header is decoded, altered and stored back,
    // so each damaged copy differs only in the altered field.
    auto header = HrirHeader::fromStoredBytes (image.getData());
    header.sampleRate = 0;
    header.toStoredBytes (image.getData());
    volume->getIRFolder().getChildFile ("NoRate.hrir").replaceWithData (image.getData(), image.getSize());
    // The rate is restored before channels are zeroed, so NoChannels carries one fault only.
    header.sampleRate = 48000;
    header.channels = 0;
    header.toStoredBytes (image.getData());
    volume->getIRFolder().getChildFile ("NoChannels.hrir").replaceWithData (image.getData(), image.getSize());
    // Written from the NoChannels image, but only its first 10 bytes, fewer than a header holds.
    volume->getIRFolder().getChildFile ("Short.hrir").replaceWithData (image.getData(), 10);

    listVolumeIRs();
    // Damaged files still get entries, and the list comes out in name order.
    ASSERT_EQ (names(), juce::StringArray ({ "Mono", "NoChannels", "NoRate", "Short", "Stereo" }));

    const auto& list = disk().irList;
    EXPECT_EQ (list[0].channels, 1);
    EXPECT_FLOAT_EQ (list[0].lengthSeconds, 1.707f);   // 3 partitions: 81920 frames
    EXPECT_EQ (list[0].id, PedalVolume::readId (mono));
    // Each damaged file is listed with 0.01 s rather than dropped.
    EXPECT_FLOAT_EQ (list[1].lengthSeconds, 0.01f);
    EXPECT_FLOAT_EQ (list[2].lengthSeconds, 0.01f);
    EXPECT_FLOAT_EQ (list[3].lengthSeconds, 0.01f);
    EXPECT_EQ (list[4].channels, 2);
    EXPECT_FLOAT_EQ (list[4].lengthSeconds, 10.0f);     // 28 partitions: 10.24 s, listed as 10
    juce::ignoreUnused (stereo);
}

TEST_F (DiskModelTest, FavouritesFileHoldsCountReservedBytesAndEntries)
{
    const auto a = volume->addIR ("A", 2, 0.5, 1);
    const auto b = volume->addIR ("B", 2, 0.5, 2);
    listVolumeIRs();

    // Rows follow the name order A, B, so row 1 is B and B is marked first.
    ASSERT_TRUE (disk().setFavourite (true, 1));
    ASSERT_TRUE (disk().setFavourite (true, 0));
    // A repeat returns false and leaves the file as it was.
    EXPECT_FALSE (disk().setFavourite (true, 0));   // already a favourite: nothing written

    juce::MemoryBlock file;
    volume->getSysFile ("FavIR.bin").loadFileAsData (file);
    // A 16-byte head, then one 32-byte entry per favourite in the order they were marked.
    ASSERT_EQ (file.getSize(), (size_t) (16 + 2 * 32));
    const auto* bytes = static_cast<const uint8_t*> (file.getData());
    // The head begins with the entry count as a little-endian 32-bit integer.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 2u);

    juce::MemoryBlock irB, irA;
    b.loadFileAsData (irB);
    a.loadFileAsData (irA);
    // Each entry is a copy of the first 32 bytes of that IR's file: B first, then A.
    EXPECT_EQ (std::memcmp (bytes + 16, irB.getData(), 32), 0);
    EXPECT_EQ (std::memcmp (bytes + 48, irA.getData(), 32), 0);

    // Unmarking B rewrites the file with A's entry alone and lowers favouriteCount.
    ASSERT_TRUE (disk().setFavourite (false, 1));
    EXPECT_EQ (volume->getSysFile ("FavIR.bin").getSize(), 16 + 32);
    EXPECT_EQ (disk().favouriteCount, 1);

    // Nothing but the favourites file is left in "SYS".
    EXPECT_EQ (volume->getRoot().getChildFile ("SYS").findChildFiles (juce::File::findFiles, false, "*").size(), 1);
}

TEST_F (DiskModelTest, AFavouritesCountIsLimitedToWhatTheFileHolds)
{
    // count is what the file's head claims, entriesInFile how many 32-byte entries follow,
    // expected how many are loaded.
    struct Case { int32_t count; int entriesInFile; int expected; };
    // A count above the entries present is cut to them (9 with 3 gives 3). A negative count gives
    // 0. The list never exceeds 1024, even when head and file allow more.
    const Case cases[] = { { 3, 0, 0 }, { 2, 5, 2 }, { 9, 3, 3 }, { -4, 3, 0 }, { 0x7fffffff, 1100, 1024 } };

    // One more IR to mark: the list takes it until it holds 1024.
    const auto extra = volume->addIR ("Extra", 1, 0.3, 5);
    const auto extraId = PedalVolume::readId (extra);
    // The entries in the files carry ids 1 to 1100, so Extra's id must fall outside that range for
    // marking it to add a new favourite.
    ASSERT_TRUE (extraId < 1 || extraId > 1100);

    for (const auto& c : cases)
    {
        // The file is built by hand: count, 12 zero bytes to fill the 16-byte head, then entries
        // of a 4-byte id i+1 and 28 bytes of 7.
        juce::MemoryOutputStream out;
        out.writeInt (c.count);
        out.writeRepeatedByte (0, 12);
        for (int i = 0; i < c.entriesInFile; ++i)
        {
            out.writeInt (i + 1);
            out.writeRepeatedByte (7, 28);
        }
        volume->getSysFile ("FavIR.bin").replaceWithData (out.getData(), out.getDataSize());

        // The list holds only Extra, so row 0 in setFavourite below is Extra.
        disk().loadIRList ({ extra });
        EXPECT_EQ (disk().favourites.size(), c.expected) << c.count;
        EXPECT_EQ (disk().favouriteCount, c.expected) << c.count;

        const auto marked = disk().setFavourite (true, 0);
        EXPECT_EQ (marked, c.expected < 1024) << c.count;
        EXPECT_EQ (disk().favourites.size(), marked ? c.expected + 1 : c.expected) << c.count;
        // A refused mark leaves the file at its hand-written size. A successful one rewrites it
        // from the loaded favourites plus Extra, dropping unread entries: count 2 with 5 entries
        // becomes 16 + 32 * 3 bytes.
        EXPECT_EQ (volume->getSysFile ("FavIR.bin").getSize(), marked ? 16 + 32 * (c.expected + 1) : (juce::int64) out.getDataSize()) << c.count;
    }

    // No favourites file: the favourites from before stay.
    volume->getSysFile ("FavIR.bin").deleteFile();
    disk().loadIRList ({});
    // The last case loaded 1024 favourites and refused the mark, so 1024 remain.
    EXPECT_EQ (disk().favourites.size(), 1024);
}

TEST_F (DiskModelTest, DuplicateRemovalRemovesExactlyTheCollectedEntries)
{
    const auto keep = volume->addIR ("Keep", 1, 0.3, 1);
    const auto other = volume->addIR ("Other", 1, 0.3, 2);
    juce::MemoryBlock keepBytes;
    keep.loadFileAsData (keepBytes);

    // Three older copies of the same IR under other names, around an unrelated IR.
    juce::StringArray copies { "Copy1", "Copy2", "Copy3" };
    // Each copy is byte for byte Keep's file under another name.
    for (const auto& name : copies)
        volume->getIRFolder().getChildFile (name + ".hrir").replaceWithData (keepBytes.getData(), keepBytes.getSize());

    // Loaded in the order Copy1, Other, Copy2, Copy3, so Other sits at row 1 with a copy ahead of
    // it.
    disk().loadIRList ({ volume->getIRFolder().getChildFile ("Copy1.hrir"), other,
                         volume->getIRFolder().getChildFile ("Copy2.hrir"), volume->getIRFolder().getChildFile ("Copy3.hrir") });
    ConstVar::getInstance()->selectedIRRow = 1;   // "Other"

    // Adding Keep removes all three copies from list and disk. The selected row follows Other from
    // 1 to 0 as the copy ahead of it goes.
    disk().addIR (keep);
    EXPECT_EQ (names(), juce::StringArray ({ "Other", "Keep" }));
    EXPECT_EQ (ConstVar::getInstance()->selectedIRRow, 0);
    for (const auto& name : copies)
        EXPECT_FALSE (volume->getIRFolder().getChildFile (name + ".hrir").exists()) << name;
    EXPECT_TRUE (keep.existsAsFile());
    EXPECT_TRUE (other.existsAsFile());
}

TEST_F (DiskModelTest, FindingAnIRByIdLooksAtEveryFile)
{
    for (int i = 0; i < 5; ++i)
        volume->addIR ("Room " + juce::String (i), 2, 0.3, i + 1);

    // IR files that cannot be opened, among the readable ones.
    for (int i = 0; i < 40; ++i)
    {
        const auto broken = volume->getIRFolder().getChildFile ("Broken " + juce::String (i) + ".hrir");
        // Each link points at a path under the volume root that is never created, so it is listed
        // as an IR file but fails to open.
        ASSERT_TRUE (volume->getRoot().getChildFile ("nowhere").createSymbolicLink (broken, true));
    }

    // The IR searched for is the last readable one in the folder's own order, so that the search
    // must pass unreadable files to reach it.
    const auto listed = DiskModel::listIRFiles();
    // The 5 readable IRs plus the 40 links.
    ASSERT_EQ (listed.size(), 45);
    juce::File target;
    int unreadableBefore = 0, unreadableSoFar = 0;

    // Picks the last file in listing order that opens and counts the unreadable files listed
    // before it.
    for (const auto& file : listed)
    {
        if (juce::FileInputStream (file).openedOk())
        {
            target = file;
            unreadableBefore = unreadableSoFar;
        }
        else
        {
            ++unreadableSoFar;
        }
    }

    // At least one unreadable file must precede the target, or the search would never have to pass
    // one.
    ASSERT_GT (unreadableBefore, 0);
    EXPECT_EQ (disk().findIRFileById (PedalVolume::readId (target)), target);
    // An id expected to match no IR gives an empty File.
    EXPECT_EQ (disk().findIRFileById (12345), juce::File());
}

TEST_F (DiskModelTest, ThePreviewCacheIsTheProgramsOwnFolder)
{
    // The user's own IR folder, which emptying the cache must not touch.
    const auto documentsIRs = platform::getDocumentsFolder().getChildFile ("IRFiles");
    documentsIRs.createDirectory();
    documentsIRs.getChildFile ("My collection.hrir").replaceWithText ("keep me");

    // A stale file, to show that emptying removes the cache's contents.
    DiskModel::getIRPreviewCache().getChildFile ("Old.wav").create();
    ASSERT_TRUE (DiskModel::emptyIRPreviewCache());

    EXPECT_TRUE (DiskModel::getIRPreviewCache().isDirectory());
    EXPECT_FALSE (DiskModel::getIRPreviewCache().getChildFile ("Old.wav").exists());
    EXPECT_TRUE (documentsIRs.getChildFile ("My collection.hrir").existsAsFile());
    EXPECT_TRUE (DiskModel::getIRPreviewCache().isAChildOf (platform::getCacheFolder()));
    // Removed so the user's Documents folder keeps nothing from the test.
    documentsIRs.deleteRecursively();
}

TEST_F (DiskModelTest, TheIRListingTakesTheExtensionInAnyCaseAndSortsByName)
{
    // Names mix upper and lower case, and some extensions below differ only in case.
    volume->addIR ("delta", 1, 0.5, 1);
    volume->addIR ("Alpha", 1, 0.5, 2);
    volume->getIRFolder().getChildFile ("Alpha.hrir").moveFileTo (volume->getIRFolder().getChildFile ("Alpha.HRIR"));
    volume->addIR ("charlie", 1, 0.5, 3);
    volume->getIRFolder().getChildFile ("charlie.hrir").moveFileTo (volume->getIRFolder().getChildFile ("charlie.Hrir"));
    volume->addIR ("Bravo", 1, 0.5, 4);
    // A non-IR file and a directory named like an IR; the listing includes neither.
    volume->getIRFolder().getChildFile ("notes.txt").replaceWithText ("not an IR");
    volume->getIRFolder().getChildFile ("sub.hrir").createDirectory();

    juce::StringArray listed;
    for (const auto& file : DiskModel::listIRFiles())
        listed.add (file.getFileName());

    // Sorting ignores case: Alpha, Bravo, charlie, delta.
    EXPECT_EQ (listed.joinIntoString ("|"), "Alpha.HRIR|Bravo.hrir|charlie.Hrir|delta.hrir");
}

TEST_F (DiskModelTest, AnIRTakingAPreviewedNameGetsItsOwnPreview)
{
    // Measured once as a short stereo IR, then replaced under the same name by a long mono one.
    const auto hall = volume->addIR ("Hall", 2, 0.5, 1);
    // Measuring the IR makes its preview file, checked just below.
    EXPECT_EQ (disk().getIRChannels (hall), 2);
    const auto shortLength = disk().getIRLengthSeconds (hall);
    const auto oldPreview = DiskModel::getPreviewFile (hall);
    ASSERT_TRUE (oldPreview.existsAsFile());

    ASSERT_TRUE (hall.deleteFile());
    // Same path, new content. The preview below differs only because its folder is keyed by the
    // IR's id, as the next test shows.
    volume->addIR ("Hall", 1, 4.0, 2);

    EXPECT_NE (DiskModel::getPreviewFile (hall), oldPreview);
    EXPECT_EQ (DiskModel::getPreviewFile (hall).getFileName(), "Hall.wav");
    EXPECT_EQ (disk().getIRChannels (hall), 1);
    EXPECT_GT (disk().getIRLengthSeconds (hall), shortLength + 1.0);

    // addIR on the replaced file lists the new channels, length and id, not those of the old
    // preview.
    disk().addIR (hall);
    ASSERT_EQ (disk().getNumIRs(), 1);
    EXPECT_EQ (disk().irList[0].channels, 1);
    EXPECT_GT (disk().irList[0].lengthSeconds, shortLength + 1.0);
    EXPECT_EQ (disk().irList[0].id, PedalVolume::readId (hall));
}

TEST_F (DiskModelTest, ThePreviewKeyOfAnEntryIsItsIdAndTheNameOfItsPath)
{
    IRInfo info;
    info.path = volume->getIRFolder().getChildFile ("Room.hrir").getFullPathName();
    info.name = "Shown differently";
    info.id = (int32_t) 0xfedc0012;

    // The key takes the file stem of info.path, not info.name, and the id as eight lower-case hex
    // digits: 0xfedc0012 gives "fedc0012" and 7 gives "00000007".
    const auto preview = DiskModel::getPreviewFile (info);
    EXPECT_EQ (preview.getFileName(), "Room.wav");
    EXPECT_EQ (preview.getParentDirectory().getFileName(), "fedc0012");
    EXPECT_EQ (preview.getParentDirectory().getParentDirectory(), DiskModel::getIRPreviewCache());
    EXPECT_EQ (DiskModel::getPreviewFile (7, "Room").getParentDirectory().getFileName(), "00000007");
}

TEST_F (DiskModelTest, ANewIRsEntryComesFromItsHeaderAsItsPreviewWouldGiveIt)
{
    // Lengths whose whole partitions fall on each third of a millisecond, mono and stereo, a
    // header the decoder refuses and a file shorter than a header: the entry made from the
    // header is the one the preview gives, and no preview is decoded to make it.
    juce::Array<juce::File> files;

    // Twelve IRs: six lengths, each in mono and stereo, the last addIR argument counting up from
    // 1.
    for (auto seconds : { 0.5, 1.1, 1.5, 1.9, 2.3, 9.9 })
        for (int channels : { 1, 2 })
            files.add (volume->addIR ("IR " + juce::String (channels) + " " + juce::String (seconds), channels, seconds, files.size() + 1));

    files.add (volume->addIR ("Long", 1, 19.9, 40));

    auto image = PedalVolume::makeIRImage (2, 0.5, 41);
    auto header = HrirHeader::fromStoredBytes (image.getData());
    // A channel count of 3, which the decoder refuses.
    header.channels = 3;
    header.toStoredBytes (image.getData());
    files.add (volume->getIRFolder().getChildFile ("Refused.hrir"));
    files.getLast().replaceWithData (image.getData(), image.getSize());

    files.add (volume->getIRFolder().getChildFile ("Stub.hrir"));
    files.getLast().replaceWithData (image.getData(), 10);

    for (const auto& file : files)
    {
        IRInfo fromHeader;
        // An entry is made from the header for every file, the refused one and the stub included.
        ASSERT_TRUE (DiskModel::makeEntryFromHeader (file, fromHeader)) << file.getFileName();
        // No preview file appears, so the entry was made without decoding one.
        EXPECT_FALSE (DiskModel::getPreviewFile (fromHeader).exists()) << file.getFileName();

        const auto channels = disk().getIRChannels (file);
        EXPECT_EQ (fromHeader.channels, channels) << file.getFileName();
        // The preview measures the raw length; limitLength with the channel count gives the length
        // the header entry must hold.
        EXPECT_EQ (fromHeader.lengthSeconds, (float) DiskModel::limitLength (disk().getIRLengthSeconds (file), channels))
            << file.getFileName();
        EXPECT_EQ (fromHeader.id, PedalVolume::readId (file));
        EXPECT_EQ (fromHeader.path, file.getFullPathName());
        EXPECT_EQ (fromHeader.name, file.getFileNameWithoutExtension());
    }
}
