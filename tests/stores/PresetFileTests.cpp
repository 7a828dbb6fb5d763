/*
 * Tests exporting a preset slot to a ".preset" file and importing it into another pedal. The
 * fixture puts one IR, Hall, on the first pedal and writes a 200-record bank whose slot 0 uses it.
 * useSecondPedal then makes a second, empty pedal current and reloads the stores, so imports are
 * checked against a pedal that lacks the IR. As the tests read, a file is a 20-byte header and a
 * record ending at byte 212, followed by the IR file verbatim. Import installs the IR under a free
 * name, puts the record in the slot and saves the bank, or changes nothing when it fails.
 */
#include "stores/StoresFixture.h"
#include "support/BytesOf.h"

#include <cstring>

namespace
{
    // Bytes from offset from to the end, or an empty block when from is at or past the end; used
    // to pull the IR out of an exported file.
    juce::MemoryBlock tail (const juce::MemoryBlock& data, size_t from)
    {
        return data.getSize() > from ? juce::MemoryBlock (static_cast<const char*> (data.getData()) + from, data.getSize() - from)
                                     : juce::MemoryBlock();
    }
}

/** A source pedal with a few IRs and presets that use them, and a folder for ".preset" files. */
class PresetFileTest : public StoresTest
{
protected:
    void SetUp() override
    {
        StoresTest::SetUp();
        hall = volume->addIR ("Hall", 2, 0.5, 11);
        listVolumeIRs();

        for (auto& record : records)
            record = PedalVolume::makeRecord ("Empty");

        // Slot 0 refers to Hall; every other slot is "Empty" with no IR.
        records[0] = PedalVolume::makeRecord ("Big Hall", hall);
        volume->writeBank (records, false);
        ASSERT_TRUE (presets().loadPresetFiles());
    }

    /** Switches to a second, empty pedal with its own bank. */
    void useSecondPedal()
    {
        // With the second pedal current and the stores reset, the loads below read only its
        // folders.
        second = std::make_unique<PedalVolume> ("SECOND");
        second->makeCurrent();
        resetStores();
        PresetRecord empty[200];
        for (auto& record : empty)
            record = PedalVolume::makeRecord ("Other");
        second->writeBank (empty, false);
        listVolumeIRs();
        ASSERT_TRUE (presets().loadPresetFiles());
    }

    // destination goes to the export, which may change it to the name actually used; the returned
    // file carries that name, as the free-name test shows.
    juce::File exportSlot (int slot, const juce::String& name = "Big Hall.preset")
    {
        auto destination = exports.getFile().getChildFile (name);
        EXPECT_TRUE (presets().exportPresetFile (slot, destination));
        return destination;
    }

    TemporaryFolder exports;
    juce::File hall;
    // The bank written to the first pedal, kept to compare imported records against.
    PresetRecord records[200];
    // Held here so the second pedal lasts until the test ends.
    std::unique_ptr<PedalVolume> second;
};

TEST_F (PresetFileTest, ExportThenImportOnAnotherPedalGivesTheSameRecordAndIR)
{
    const auto file = exportSlot (0);
    const auto data = bytesOf (file);
    const auto ir = bytesOf (hall);

    // 212 bytes of header and record, then the IR.
    ASSERT_EQ (data.getSize(), 212 + ir.getSize());
    EXPECT_EQ (std::memcmp (data.getData(), "QKVZ\0\0\1\0\0\2\xe4\4\0\0\0\0\0\0\0\0", 20), 0);
    // The IR part is Hall's file unchanged.
    EXPECT_EQ (tail (data, 212), ir);

    useSecondPedal();
    ASSERT_EQ (presets().importPresetFile (9, file), PresetImportResult::imported);

    const auto installed = second->getIRFolder().getChildFile ("Hall.hrir");
    EXPECT_EQ (bytesOf (installed), ir);
    // The record matches the source byte for byte, IR name included, since Hall went in under its
    // own name.
    EXPECT_EQ (std::memcmp (&presets().records[9], &records[0], sizeof (PresetRecord)), 0);
    ASSERT_EQ (disk().irList.size(), 1);
    EXPECT_EQ (disk().irList[0].name, "Hall");
    EXPECT_EQ (disk().irList[0].id, PedalVolume::readId (hall));

    // The bank on the second pedal holds it.
    presets().resetForTesting();
    ASSERT_TRUE (presets().loadPresetFiles());
    EXPECT_EQ (presets().records[9].getNameText(), "Big Hall");
    EXPECT_EQ (presets().records[9].getIRNameText(), "Hall");
}

TEST_F (PresetFileTest, ExportTakesAFreeNameBuiltFromTheDestination)
{
    const auto first = exportSlot (0, "Hall.preset");
    const auto secondFile = exportSlot (0, "Hall.preset");
    const auto third = exportSlot (0, "Hall.bin");
    EXPECT_EQ (first.getFileName(), "Hall.preset");
    // A taken .preset name gets " (n)"; a free name keeps its own extension, as Hall.bin does.
    EXPECT_EQ (secondFile.getFileName(), "Hall (1).preset");
    EXPECT_EQ (third.getFileName(), "Hall.bin");
    // Once Hall.bin is taken, the fallback is a .preset name with the next free number: (1) is
    // used, so (2), then (3).
    EXPECT_EQ (exportSlot (0, "Hall.bin").getFileName(), "Hall (2).preset");
    EXPECT_EQ (exportSlot (0, "Hall.preset").getFileName(), "Hall (3).preset");
}

TEST_F (PresetFileTest, AnIRFoundButUnreadableFailsTheExportAndWritesNothing)
{
    // The index is built while Hall exists, so it still leads to Hall's path after the delete.
    const auto irFiles = DiskModel::buildIRIdIndex();
    ASSERT_TRUE (hall.deleteFile());

    auto destination = exports.getFile().getChildFile ("Big Hall.preset");
    EXPECT_FALSE (PresetModel::exportPresetFile (presets().copyRecord (0), destination, irFiles));
    // No partial file is left in the exports folder.
    EXPECT_EQ (exports.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (PresetFileTest, ASlotWithoutIRExportsTheRecordAlone)
{
    const auto file = exportSlot (5);
    // Slot 5 has no IR, so the file ends after the record.
    EXPECT_EQ (file.getSize(), 212);

    ASSERT_EQ (presets().importPresetFile (6, file), PresetImportResult::imported);
    EXPECT_EQ (std::memcmp (&presets().records[6], &presets().records[5], sizeof (PresetRecord)), 0);
}

TEST_F (PresetFileTest, AnIRAlreadyOnThePedalIsNotInstalledAgain)
{
    const auto file = exportSlot (0);
    // Same content under another name; the import finds it by id.
    ASSERT_TRUE (hall.moveFileTo (volume->getIRFolder().getChildFile ("Renamed.hrir")));
    listVolumeIRs();

    ASSERT_EQ (presets().importPresetFile (3, file), PresetImportResult::imported);
    // The record takes the name the IR has on this pedal.
    EXPECT_EQ (presets().records[3].getIRNameText(), "Renamed");
    EXPECT_EQ (volume->getIRFolder().findChildFiles (juce::File::findFiles, false, "*.hrir").size(), 1);
}

TEST_F (PresetFileTest, InstalledIRNamesAvoidTakenNames)
{
    struct Case { juce::String irName; juce::StringArray taken; juce::String installedAs; };
    // A taken name gets "1" appended (Hall to Hall1, and with Hall1 also taken, Hall12). A
    // 32-character name loses its last character to fit the suffix. Path parts and leading dots
    // are dropped. ".." leaves nothing and becomes "Imported IR". Characters not allowed in file
    // names are removed.
    const Case cases[] = {
        { "Hall", { "Hall" }, "Hall1" },
        { "Hall", { "Hall", "Hall1" }, "Hall12" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef", { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef" }, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde1" },
        { "../../x", {}, "x" },
        { "..", {}, "Imported IR" },
        { ".hidden", {}, "hidden" },
        { "a:b*c?d\"e<f>g|h\\i", {}, "abcdefghi" },
    };

    for (const auto& c : cases)
    {
        records[0].setIRName (c.irName);
        // The pedal's slot 0 must hold the hostile name too, since the export reads the slot, not
        // records.
        presets().records[0] = records[0];
        const auto file = exportSlot (0, "Case.preset");
        // The source pedal's IR is found by id, so the name in the record is the hostile one.
        auto data = bytesOf (file);
        // The record's 32-byte IR name field starts 72 bytes into the record, after the 20-byte
        // header.
        std::memcpy (static_cast<char*> (data.getData()) + 20 + 72, records[0].irName, 32);
        file.replaceWithData (data.getData(), data.getSize());

        useSecondPedal();
        for (const auto& name : c.taken)
            second->addIR (name, 1, 0.2, 99);
        listVolumeIRs();

        ASSERT_EQ (presets().importPresetFile (1, file), PresetImportResult::imported) << c.irName;
        EXPECT_EQ (presets().records[1].getIRNameText(), c.installedAs) << c.irName;
        EXPECT_EQ (bytesOf (second->getIRFolder().getChildFile (c.installedAs + ".hrir")), bytesOf (hall)) << c.irName;

        // Nothing outside "IRFiles".
        const auto everything = second->getRoot().getParentDirectory().findChildFiles (juce::File::findFiles, true, "*.hrir");
        for (const auto& f : everything)
            EXPECT_EQ (f.getParentDirectory(), second->getIRFolder()) << f.getFullPathName();

        // Back to the source pedal with fresh stores, since the next case exports from it.
        file.deleteFile();
        volume->makeCurrent();
        resetStores();
        listVolumeIRs();
        ASSERT_TRUE (presets().loadPresetFiles());
    }
}

TEST_F (PresetFileTest, FilesThatAreNotCompatibleChangeNothing)
{
    const auto good = bytesOf (exportSlot (0));

    struct Case { const char* what; std::function<void (juce::MemoryBlock&)> damage; };
    // Each damage spoils one part of an otherwise good export: the header, the total length, a
    // byte of the IR's own header or the record. Every one must be refused as notCompatible.
    const Case cases[] = {
        { "wrong magic",        [] (juce::MemoryBlock& d) { d[0] = 'X'; } },
        { "wrong format word",  [] (juce::MemoryBlock& d) { d[9] = 3; } },
        { "shorter than header",[] (juce::MemoryBlock& d) { d.setSize (12); } },
        { "IR data cut short",  [] (juce::MemoryBlock& d) { d.setSize (d.getSize() - 8); } },
        { "IR data too long",   [] (juce::MemoryBlock& d) { d.append ("12345678", 8); } },
        { "IR header damaged",  [] (juce::MemoryBlock& d) { d[212 + 25] ^= 0x55; } },
        { "a partial IR id",    [] (juce::MemoryBlock& d) { d.setSize (214); } },
        { "record cut short",   [] (juce::MemoryBlock& d) { d.setSize (20 + 191); } },
        { "header alone",       [] (juce::MemoryBlock& d) { d.setSize (20); } },
    };

    useSecondPedal();
    // The bank's bytes before any import, to show no failed import rewrote it.
    const auto bankBefore = bytesOf (second->getSysFile ("PresetA.bin"));
    const auto recordBefore = presets().records[2];

    for (const auto& c : cases)
    {
        // Each case starts from a fresh copy of the good export.
        auto data = good;
        c.damage (data);
        const auto file = exports.getFile().getChildFile ("damaged.preset");
        file.replaceWithData (data.getData(), data.getSize());

        EXPECT_EQ (presets().importPresetFile (2, file), PresetImportResult::notCompatible) << c.what;
        EXPECT_EQ (std::memcmp (&presets().records[2], &recordBefore, sizeof (PresetRecord)), 0) << c.what;
        EXPECT_TRUE (second->getIRFolder().findChildFiles (juce::File::findFiles, false, "*").isEmpty()) << c.what;
        EXPECT_FALSE (second->getSysFile ("PresetB.bin").exists()) << c.what;
    }

    EXPECT_EQ (bytesOf (second->getSysFile ("PresetA.bin")), bankBefore);
    // A missing file is reported the same way.
    EXPECT_EQ (presets().importPresetFile (2, exports.getFile().getChildFile ("absent.preset")), PresetImportResult::notCompatible);
}

TEST_F (PresetFileTest, AnImportThatCannotBeSavedWritesNoIRAndMakesNoFolder)
{
    const auto file = exportSlot (0);

    // The pedal has gone (its records zeroed) while its mount folder stays behind; or the
    // folder is no pedal's, having no "IRFiles".
    const struct { const char* what; std::function<void()> arrange; } cases[] = {
        { "pedal gone",     [] { presets().clearRecords(); } },
        { "no IRFiles",     [this] { ASSERT_TRUE (second->getIRFolder().deleteRecursively()); } },
    };

    for (const auto& c : cases)
    {
        useSecondPedal();
        c.arrange();
        // Everything under the pedal's folder before the import, compared after it.
        const auto before = second->getIRFolder().getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, true, "*");

        // writeFailed rather than notCompatible: the file is good, only saving fails.
        EXPECT_EQ (presets().importPresetFile (4, file), PresetImportResult::writeFailed) << c.what;
        EXPECT_EQ (second->getIRFolder().getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, true, "*"), before) << c.what;
    }
}

TEST_F (PresetFileTest, AFailedWriteIsNotReportedAsIncompatible)
{
    const auto file = exportSlot (0);
    useSecondPedal();
    const auto recordBefore = presets().records[4];

    // A write limit of 1000 makes the import's save fail. Resetting it to -1 restores normal
    // writing for later tests, and it still runs when the check between fails, since EXPECT_EQ
    // does not stop the test.
    DeviceFiles::setWriteLimitForTesting (1000);
    EXPECT_EQ (presets().importPresetFile (4, file), PresetImportResult::writeFailed);
    DeviceFiles::setWriteLimitForTesting (-1);

    EXPECT_EQ (std::memcmp (&presets().records[4], &recordBefore, sizeof (PresetRecord)), 0);
    // The failed import leaves no IR behind.
    EXPECT_FALSE (second->getIRFolder().getChildFile ("Hall.hrir").exists());
}
