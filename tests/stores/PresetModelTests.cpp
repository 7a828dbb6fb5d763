/*
 * Tests how PresetModel keeps its banks on a fresh PedalVolume, with both stores reset by the
 * StoresTest fixture. Two bank files, PresetA.bin and PresetB.bin, take turns. Word 0 of
 * option.bin names the current bank: 0 names A, and any other value names B. Word 1 is left to the
 * order files. A save writes the bank that is not current and only then sets word 0, so a cut save
 * leaves the previous bank loadable. DeviceFiles' write limit cuts saves short, and the tests also
 * cover order files, IR relinking and the record lock.
 */
#include "stores/StoresFixture.h"

#include <atomic>
#include <cstring>
#include <thread>

namespace
{
    // Names the slots with the prefix and the slot number, so "P" gives "P0" to "P199" in the
    // 200-entry arrays the tests pass. The array must hold numSlots entries.
    void fillRecords (PresetRecord* records, const juce::String& prefix)
    {
        for (int i = 0; i < PresetModel::numSlots; ++i)
            records[i] = PedalVolume::makeRecord (prefix + juce::String (i));
    }

    // Reads the index-th 32-bit little-endian word, so index 1 reads bytes 4 to 7. The block must
    // hold at least 4 × (index + 1) bytes.
    uint32_t word (const juce::MemoryBlock& data, int index)
    {
        return juce::ByteOrder::littleEndianInt (static_cast<const char*> (data.getData()) + 4 * index);
    }
}

//==============================================================================
using PresetModelTest = StoresTest;

TEST_F (PresetModelTest, ANewStoreHoldsTheDefaults)
{
    auto& store = presets();
    EXPECT_TRUE (ConstVar::getInstance()->presetStoreReady.load());
    EXPECT_EQ (store.copySlot, -1);
    EXPECT_EQ (store.presetCount, 200);
    EXPECT_EQ (store.recordSize, 192);
    EXPECT_EQ (store.presetOrder.size(), 200);
    EXPECT_EQ (store.presetOrder[199], 199);
    // 38464 is 64 bytes more than 200 records of 192 bytes (38400).
    EXPECT_EQ (PresetModel::bankFileBytes, 38464);
}

TEST_F (PresetModelTest, SavesAlternateBetweenTheTwoBanksAndFlipOnlyWordZero)
{
    // A volume with no selector file and no bank at all: nothing to lose, saves are allowed.
    EXPECT_FALSE (presets().loadPresetFiles());
    // The load reports false because nothing was read, yet a bank counts as loaded, and that is
    // what lets the save below go ahead.
    ASSERT_TRUE (presets().isBankLoaded());

    PresetRecord::writeNameField (presets().records[3].name, "First");
    // With no selector file, A counts as current, so the first save writes B and sets word 0 to 1.
    ASSERT_TRUE (presets().savePresets());

    EXPECT_EQ (volume->getSysFile ("option.bin").getSize(), 4);
    EXPECT_EQ (word (fileBytes ("option.bin"), 0), 1u);
    EXPECT_EQ (volume->getSysFile ("PresetB.bin").getSize(), PresetModel::bankFileBytes);
    EXPECT_FALSE (volume->getSysFile ("PresetA.bin").exists());

    // Word 1 belongs to the order files: saves leave it alone.
    volume->writeSelector (1, 5);

    // Each save writes the bank that word 0 does not name and then points word 0 at it. Starting
    // from 1 (B), the saves go A → 0, B → 1, A → 0.
    const struct { uint32_t wordAfter; const char* written; } sequence[] = {
        { 0, "PresetA.bin" }, { 1, "PresetB.bin" }, { 0, "PresetA.bin" }
    };

    for (const auto& step : sequence)
    {
        // The file is deleted first, so its full size afterwards proves that this save wrote it.
        volume->getSysFile (step.written).deleteFile();

        ASSERT_TRUE (presets().savePresets());
        const auto selector = fileBytes ("option.bin");
        EXPECT_EQ (word (selector, 0), step.wordAfter);
        EXPECT_EQ (word (selector, 1), 5u);
        EXPECT_EQ (volume->getSysFile (step.written).getSize(), PresetModel::bankFileBytes) << step.written;
    }
}

TEST_F (PresetModelTest, ASelectorWordOtherThanZeroOrOneMeansBankB)
{
    PresetRecord a[200], b[200];
    fillRecords (a, "A");
    fillRecords (b, "B");
    volume->writeBank (a, false);
    volume->writeBank (b, true);
    // Word 0 is 7 and word 1 is 0; B is read because 7 is neither 0 nor 1.
    volume->writeSelector (7, 0);

    ASSERT_TRUE (presets().loadPresetFiles());
    EXPECT_EQ (presets().records[10].getNameText(), "B10");

    ASSERT_TRUE (presets().savePresets());
    // Word 0 was taken as B, so the save wrote A and set the word to 0.
    EXPECT_EQ (word (fileBytes ("option.bin"), 0), 0u);

    // The save went to A, and A now holds what was loaded from B.
    presets().resetForTesting();
    ASSERT_TRUE (presets().loadPresetFiles());
    EXPECT_EQ (presets().records[10].getNameText(), "B10");
}

TEST_F (PresetModelTest, ALongerBankFileKeepsItsTail)
{
    PresetRecord records[200];
    fillRecords (records, "P");
    volume->writeBank (records, true);   // current: B, so the save writes A

    // The file is 100 bytes longer than a bank and filled with 0x5a throughout, so any byte the
    // save leaves alone still reads 0x5a.
    juce::MemoryBlock longer ((size_t) PresetModel::bankFileBytes + 100, false);
    std::memset (longer.getData(), 0x5a, longer.getSize());
    volume->getSysFile ("PresetA.bin").replaceWithData (longer.getData(), longer.getSize());

    ASSERT_TRUE (presets().loadPresetFiles());
    ASSERT_TRUE (presets().savePresets());

    const auto written = fileBytes ("PresetA.bin");
    // The save rewrites only the first bankFileBytes. The size stays the same and the tail byte at
    // +50 is still 0x5a.
    ASSERT_EQ ((int) written.getSize(), PresetModel::bankFileBytes + 100);
    EXPECT_EQ (static_cast<const uint8_t*> (written.getData())[PresetModel::bankFileBytes + 50], 0x5a);
    // The records were loaded from B, so the part of A that was written must equal B byte for
    // byte.
    EXPECT_EQ (std::memcmp (written.getData(), fileBytes ("PresetB.bin").getData(), (size_t) PresetModel::bankFileBytes), 0);
}

TEST_F (PresetModelTest, AnInterruptedSaveLeavesThePreviousBankLoadable)
{
    PresetRecord records[200];
    fillRecords (records, "Kept");

    // Cut inside the bank file, and between the bank file and the selector word.
    for (const auto limit : { (juce::int64) 1000, (juce::int64) PresetModel::bankFileBytes })
    {
        // A is the only bank and is current, so each save in this loop targets B.
        volume->writeBank (records, false);
        volume->getSysFile ("PresetB.bin").deleteFile();
        presets().resetForTesting();
        ASSERT_TRUE (presets().loadPresetFiles());

        PresetRecord::writeNameField (presets().records[0].name, "Changed");
        DeviceFiles::setWriteLimitForTesting (limit);
        EXPECT_FALSE (presets().savePresets()) << limit;
        // -1 lifts the write limit again before the reload reads anything.
        DeviceFiles::setWriteLimitForTesting (-1);

        // Word 0 still names A, which is why the reload finds "Kept0" and not "Changed".
        EXPECT_EQ (word (fileBytes ("option.bin"), 0), 0u) << limit;

        presets().resetForTesting();
        ASSERT_TRUE (presets().loadPresetFiles());
        EXPECT_EQ (presets().records[0].getNameText(), "Kept0") << limit;
        EXPECT_EQ (presets().records[199].getNameText(), "Kept199") << limit;
    }
}

TEST_F (PresetModelTest, AnInterruptedFirstSaveLeavesAVolumeThatStillSaves)
{
    // A volume without any bank: the first save may be cut in the selector word, in the bank,
    // or just before the end. Whatever it left, the volume must still load and save.
    for (const auto limit : { (juce::int64) 2, (juce::int64) 1000, (juce::int64) PresetModel::bankFileBytes })
    {
        // Each pass starts from an empty system folder, with no selector and no bank.
        volume->clear();
        volume->getSysFile ("").createDirectory();
        presets().resetForTesting();
        // The result is ignored: with no bank the load returns false but still leaves a bank
        // loaded.
        presets().loadPresetFiles();
        ASSERT_TRUE (presets().isBankLoaded());

        DeviceFiles::setWriteLimitForTesting (limit);
        EXPECT_FALSE (presets().savePresets()) << limit;
        DeviceFiles::setWriteLimitForTesting (-1);

        presets().resetForTesting();
        presets().loadPresetFiles();
        // Whatever partial selector or bank the cut save left, loading must still leave a bank
        // loaded, or the next save would be refused.
        ASSERT_TRUE (presets().isBankLoaded()) << limit;

        PresetRecord::writeNameField (presets().records[5].name, "Saved");
        ASSERT_TRUE (presets().savePresets()) << limit;
        presets().resetForTesting();
        ASSERT_TRUE (presets().loadPresetFiles()) << limit;
        EXPECT_EQ (presets().records[5].getNameText(), "Saved") << limit;
    }
}

TEST_F (PresetModelTest, AnEmptyBankFileLoadsAndIsSavedWhole)
{
    ASSERT_TRUE (volume->getSysFile ("PresetA.bin").create().wasOk());

    ASSERT_TRUE (presets().loadPresetFiles());
    // An empty bank file loads with zero presets and a zero record size.
    EXPECT_EQ (presets().presetCount, 0);
    EXPECT_EQ (presets().recordSize, 0);

    ASSERT_TRUE (presets().savePresets());
    // Even after an empty load, the save writes a full-size bank to the other file.
    EXPECT_EQ (volume->getSysFile ("PresetB.bin").getSize(), PresetModel::bankFileBytes);
}

TEST_F (PresetModelTest, NoSaveBeforeABankWasRead)
{
    PresetRecord records[200];
    fillRecords (records, "Pedal");
    volume->writeBank (records, false);

    // Never loaded, then loaded and cleared by the volume's disappearance.
    EXPECT_FALSE (presets().savePresets());

    // Clearing the records after a successful load takes away the loaded bank again, so the save
    // is refused.
    ASSERT_TRUE (presets().loadPresetFiles());
    presets().clearRecords();
    EXPECT_FALSE (presets().savePresets());

    // The bank that the selector names is missing while the other one exists.
    volume->writeSelector (1, 0);
    presets().resetForTesting();
    // The selector names B, which is missing while A exists. The load fails and the save is
    // refused, so A, the only bank, is not overwritten (the checks at the end).
    EXPECT_FALSE (presets().loadPresetFiles());
    EXPECT_FALSE (presets().savePresets());

    EXPECT_FALSE (volume->getSysFile ("PresetB.bin").exists());
    EXPECT_EQ (fileBytes ("PresetA.bin").getSize(), (size_t) PresetModel::bankFileBytes);
}

//==============================================================================
TEST_F (PresetModelTest, LoadLinksPresetsByIRIdAndKeepsTheIdentityOfMissingOnes)
{
    const auto hall = volume->addIR ("Hall", 2, 0.5, 1);
    const auto room = volume->addIR ("Room", 1, 0.5, 2);
    // The IR list must be built before the bank is loaded, because loading links each preset to a
    // listed IR by its identity.
    listVolumeIRs();

    PresetRecord records[200];
    fillRecords (records, "P");
    records[0] = PedalVolume::makeRecord ("UsesHall", hall);
    // The stored IR name is not trusted: loading replaces it with the listed IR's name, "Hall".
    records[0].setIRName ("Stale name");
    records[1] = PedalVolume::makeRecord ("UsesGone", room);
    volume->writeBank (records, false);

    // Room is deleted and the list rebuilt, so the preset using Room finds no IR.
    room.deleteFile();
    listVolumeIRs();

    ASSERT_TRUE (presets().loadPresetFiles());
    EXPECT_EQ (presets().records[0].getIRNameText(), "Hall");
    // A preset whose IR is gone shows "IR missing" but keeps its 24-byte identity, so it can link
    // again later.
    EXPECT_EQ (presets().records[1].getIRNameText(), "IR missing");
    EXPECT_EQ (std::memcmp (presets().records[1].irIdentity, records[1].irIdentity, 24), 0);
    // The 40 parameter bytes and 64 extra bytes pass through the load unchanged.
    EXPECT_EQ (std::memcmp (presets().records[0].parameters, records[0].parameters, 40), 0);
    EXPECT_EQ (std::memcmp (presets().records[0].extra, records[0].extra, 64), 0);
    EXPECT_EQ (presets().headerBlock[55], 56);
}

TEST_F (PresetModelTest, LoadWithMissingFilesKeepsOrFallsBack)
{
    // No bank: records and order stay as they were.
    PresetRecord::writeNameField (presets().records[5].name, "InMemory");
    presets().presetOrder.swap (0, 1);
    // With no bank to read, the load returns false and leaves both the in-memory records and the
    // swapped order as they were.
    EXPECT_FALSE (presets().loadPresetFiles());
    EXPECT_EQ (presets().records[5].getNameText(), "InMemory");
    EXPECT_EQ (presets().presetOrder[0], 1);

    // A bank without order file: the plain order.
    PresetRecord records[200];
    fillRecords (records, "P");
    volume->writeBank (records, false);
    ASSERT_TRUE (presets().loadPresetFiles());
    // With a bank but no order file, the order is the plain 0, 1, 2, …
    EXPECT_EQ (presets().presetOrder[0], 0);
    EXPECT_EQ (presets().presetOrder[1], 1);
}

TEST_F (PresetModelTest, AnOrderFileIsUsedOnlyWhenItIsAPermutation)
{
    PresetRecord records[200];
    fillRecords (records, "P");
    volume->writeBank (records, false);

    // The order is reversed, so presetOrder[0] == 199 shows the file was used and 0 shows the
    // plain order.
    int32_t reversed[200];
    for (int i = 0; i < 200; ++i)
        reversed[i] = 199 - i;

    struct Case { const char* what; std::function<void (int32_t*)> damage; bool used; };
    const Case cases[] = {
        { "a permutation",    [] (int32_t*) {},                         true },
        { "out of range",     [] (int32_t* o) { o[4] = 200; },          false },
        { "negative",         [] (int32_t* o) { o[4] = -1; },           false },
        { "a repeated slot",  [] (int32_t* o) { o[4] = o[5]; },         false },
    };

    for (const auto& c : cases)
    {
        int32_t order[200];
        std::memcpy (order, reversed, sizeof (order));
        // Each case damages one entry of the reversed order to break the permutation in its own
        // way.
        c.damage (order);
        volume->writeOrder (order, true);

        ASSERT_TRUE (presets().loadPresetFiles());
        EXPECT_EQ (presets().presetOrder[0], c.used ? 199 : 0) << c.what;
        EXPECT_EQ (presets().presetOrder.size(), 200) << c.what;
    }

    // A short order file reads zeros past its end: not a permutation either.
    volume->getSysFile ("IndexB.bin").replaceWithData (reversed, 40);
    ASSERT_TRUE (presets().loadPresetFiles());
    EXPECT_EQ (presets().presetOrder[0], 0);
}

TEST_F (PresetModelTest, OrderSavesAlternateWithWordOneAfterTheFileIsWritten)
{
    PresetRecord records[200];
    fillRecords (records, "P");
    volume->writeBank (records, false);
    ASSERT_TRUE (presets().loadPresetFiles());

    // The order save writes IndexB.bin, reversing slots 0 and 199, and then sets word 1 to 1.
    presets().presetOrder.swap (0, 199);
    ASSERT_TRUE (presets().savePresetOrder());
    EXPECT_EQ (word (fileBytes ("option.bin"), 1), 1u);
    EXPECT_EQ (word (fileBytes ("IndexB.bin"), 0), 199u);

    // A write cut at 100 bytes fails the save and leaves word 1 at 1. The word changes only after
    // an order file is complete.
    DeviceFiles::setWriteLimitForTesting (100);
    EXPECT_FALSE (presets().savePresetOrder());
    DeviceFiles::setWriteLimitForTesting (-1);
    EXPECT_EQ (word (fileBytes ("option.bin"), 1), 1u);
}

//==============================================================================
TEST_F (PresetModelTest, RelinkConsultsEveryIROnTheVolumeNotTheNarrowedList)
{
    const auto hall = volume->addIR ("Hall", 2, 0.5, 1);
    const auto plate = volume->addIR ("Plate", 2, 0.5, 2);
    listVolumeIRs();

    PresetRecord records[200];
    fillRecords (records, "P");
    records[0] = PedalVolume::makeRecord ("UsesHall", hall);
    records[1] = PedalVolume::makeRecord ("UsesPlate", plate);
    records[2] = PedalVolume::makeRecord ("UsesGone", plate);
    // Flipping the first identity byte leaves this preset matching no IR on the volume.
    records[2].irIdentity[0] ^= 0xff;   // an IR that is on no volume
    volume->writeBank (records, false);
    ASSERT_TRUE (presets().loadPresetFiles());
    // This nonzero id is the starting state; the relink below must clear it to 0.
    ASSERT_NE (presets().records[2].getIRId(), 0);

    // A search narrowed the list to Hall only; Hall was then renamed to Cathedral.
    auto cathedral = volume->getIRFolder().getChildFile ("Cathedral.hrir");
    // Hall is renamed to Cathedral, and the list is narrowed to that one file.
    ASSERT_TRUE (hall.moveFileTo (cathedral));
    disk().irList.clear();
    disk().loadIRList ({ cathedral });

    // Plate is not in the narrowed list, yet the preset using it keeps its name and id. The relink
    // matches identities against the IR files on the volume.
    ASSERT_TRUE (presets().relinkPresetsToIR (cathedral));
    EXPECT_EQ (presets().records[0].getIRNameText(), "Cathedral");
    EXPECT_EQ (presets().records[1].getIRNameText(), "Plate");
    EXPECT_EQ (presets().records[1].getIRId(), PedalVolume::readId (plate));
    EXPECT_EQ (presets().records[2].getIRNameText(), "IR missing");
    EXPECT_EQ (presets().records[2].getIRId(), 0);

    // A file that does not exist relinks nothing and returns false.
    EXPECT_FALSE (presets().relinkPresetsToIR (volume->getIRFolder().getChildFile ("None.hrir")));
}

TEST_F (PresetModelTest, MarkMissingZeroesTheIdentityAndAlwaysSaves)
{
    const auto hall = volume->addIR ("Hall", 2, 0.5, 1);
    listVolumeIRs();

    PresetRecord records[200];
    fillRecords (records, "P");
    records[7] = PedalVolume::makeRecord ("UsesHall", hall);
    volume->writeBank (records, false);
    ASSERT_TRUE (presets().loadPresetFiles());

    // A was current, so marking the IR missing writes B.
    ASSERT_TRUE (presets().markPresetsIRMissing (hall));
    EXPECT_EQ (presets().records[7].getIRNameText(), "IR missing");
    EXPECT_EQ (presets().records[7].getIRId(), 0);
    EXPECT_TRUE (volume->getSysFile ("PresetB.bin").exists());

    // No preset uses it any more: the bank is written all the same.
    ASSERT_TRUE (presets().markPresetsIRMissing (hall));
    // The second call writes a bank even though no preset changed. Word 0 going back to 0 shows
    // that A was written.
    EXPECT_EQ (word (fileBytes ("option.bin"), 0), 0u);
}

TEST (PresetRecordTest, StoreAtMost32CharactersAndReadBackPrintableOnes)
{
    PresetRecord record;
    std::memset (&record, 0, sizeof (record));

    // Forty characters are cut to 32, and no terminator is left in the last byte.
    record.setIRName ("0123456789012345678901234567890123456789");
    EXPECT_EQ (record.getIRNameText(), "01234567890123456789012345678901");
    EXPECT_NE (record.irName[31], 0);

    // A shorter name zero-fills every byte after it.
    record.setIRName ("Hall");
    EXPECT_EQ (record.irName[4], 0);
    EXPECT_EQ (record.irName[31], 0);

    // Reading drops the 0x07 control byte and the 0xe9 byte, so "Hall" reads back as "Hl".
    record.irName[1] = 0x07;
    record.irName[2] = 0xe9;
    EXPECT_EQ (record.getIRNameText(), "Hl");
}

//==============================================================================
TEST_F (PresetModelTest, RecordsAreCopiedAndStoredUnderTheRecordLock)
{
    const auto named = PedalVolume::makeRecord ("Locked");
    presets().storeRecord (7, named);
    EXPECT_EQ (std::memcmp (&presets().records[7], &named, sizeof (named)), 0);
    EXPECT_EQ (presets().copyRecord (7).getNameText(), "Locked");

    // Slots outside the bank are never touched and copy as zeros.
    presets().storeRecord (200, named);
    presets().storeRecord (-1, named);
    const auto outside = presets().copyRecord (200);
    const PresetRecord zero {};
    EXPECT_EQ (std::memcmp (&outside, &zero, sizeof (zero)), 0);

    // While another thread holds the lock, a store waits for it.
    std::atomic<bool> stored { false };
    {
        const juce::ScopedLock held (presets().recordLock);
        // The writer thread blocks on recordLock, which this thread already holds.
        std::thread writer ([&] { presets().storeRecord (8, named); stored = true; });
        EXPECT_FALSE (stored.load());
        EXPECT_EQ (presets().records[8].getNameText(), "");
        // Releasing the lock lets the writer finish before join returns. At the end of the block
        // the unlock's scope ends first and takes the lock back, and then the outer lock releases
        // it.
        const juce::ScopedUnlock release (presets().recordLock);
        writer.join();
    }
    EXPECT_TRUE (stored.load());
    EXPECT_EQ (presets().records[8].getNameText(), "Locked");
}
