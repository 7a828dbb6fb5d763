// The preset import and batch export end to end on pedal volumes in temporary folders, through
// the plain functions their progress windows run.

#include "presets/PresetTransfer.h"
#include "stores/StoresFixture.h"
#include "support/BytesOf.h"

#include <cstring>

namespace
{
    juce::Array<int> allRows()
    {
        juce::Array<int> rows;
        for (int r = 0; r < 200; ++r)
            rows.add (r);
        return rows;
    }

    // Every file below a folder, by path relative to it, with its bytes.
    std::map<juce::String, juce::MemoryBlock> snapshot (const juce::File& folder)
    {
        std::map<juce::String, juce::MemoryBlock> files;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
            files[entry.getFile().getRelativePathFrom (folder)] = bytesOf (entry.getFile());

        return files;
    }
}

/** Pedal A: four short IRs, 200 presets using them (the last ten cleared to "Init"), a
    reversed display order; a folder for the exported files. */
class PresetTransferTest : public StoresTest
{
protected:
    void SetUp() override
    {
        StoresTest::SetUp();

        irs = { volume->addIR ("Hall", 2, 0.03, 1), volume->addIR ("Room", 1, 0.03, 2),
                volume->addIR ("Plate", 2, 0.02, 3), volume->addIR ("Spring", 1, 0.02, 4) };
        listVolumeIRs();

        for (int slot = 0; slot < 200; ++slot)
            records[slot] = PedalVolume::makeRecord (slot >= 190 ? juce::String ("Init") : "P" + juce::String (slot).paddedLeft ('0', 3),
                                                     slot == 7 ? irs[3] : irs[slot % 3]);

        std::memcpy (records[3].name, "Caf\xe9 \x7fNoir", 11);
        volume->writeBank (records, false);

        int32_t order[200];
        for (int i = 0; i < 200; ++i)
            order[i] = (i * 7) % 200;
        volume->writeOrder (order, false);

        ASSERT_TRUE (presets().loadPresetFiles());

        // An IR name that would lead out of "IRFiles" if it were used as a path.
        presets().records[7].setIRName ("../../Spring");
    }

    /** Switches to pedal B: no IRs, 200 presets named "Other", its own order. */
    void useSecondPedal()
    {
        second = std::make_unique<PedalVolume> ("SECOND");
        second->makeCurrent();
        resetStores();

        PresetRecord others[200];
        for (auto& record : others)
            record = PedalVolume::makeRecord ("Other");
        second->writeBank (others, false);

        int32_t order[200];
        for (int i = 0; i < 200; ++i)
            order[i] = 199 - i;
        second->writeOrder (order, false);

        listVolumeIRs();
        ASSERT_TRUE (presets().loadPresetFiles());
    }

    /** The records of the volume now current, as a fresh load reads them, by display position. */
    static std::vector<PresetRecord> recordsByPosition()
    {
        resetStores();
        listVolumeIRs();
        EXPECT_TRUE (presets().loadPresetFiles());

        std::vector<PresetRecord> result;
        for (int r = 0; r < 200; ++r)
            result.push_back (presets().records[presets().presetOrder[r]]);
        return result;
    }

    PresetTransfer::ExportJob exportAll()
    {
        auto job = PresetTransfer::makeExportJob (allRows(), folder.getFile());
        PresetTransfer::exportPresets (job);
        return job;
    }

    /** Exports all 200 positions of A, then imports the files into the same positions of B. */
    void roundTrip (bool narrowIRList);

    std::vector<juce::File> irs;
    PresetRecord records[200];
    TemporaryFolder folder;
    std::unique_ptr<PedalVolume> second;
};

void PresetTransferTest::roundTrip (bool narrowed)
{
    {
        const auto userFile = folder.getFile().getChildFile ("Init.preset");
        ASSERT_TRUE (userFile.replaceWithText ("the user's own file"));

        if (narrowed)
            disk().loadIRList ({ irs[2] });

        const auto expected = []
        {
            std::vector<PresetRecord> r;
            for (int row = 0; row < 200; ++row)
                r.push_back (presets().records[presets().presetOrder[row]]);
            return r;
        }();

        const auto job = exportAll();
        ASSERT_TRUE (job.succeeded);
        ASSERT_FALSE (job.writeFailed);
        ASSERT_EQ (job.written.size(), 200);
        EXPECT_EQ (PresetTransfer::getResultMessage (job), "\nExport success!");

        // Free names: the user's file stays; the cleared presets take "Init (1)" onwards.
        EXPECT_EQ (userFile.loadFileAsString(), "the user's own file");
        for (int n = 1; n <= 10; ++n)
            EXPECT_TRUE (folder.getFile().getChildFile ("Init (" + juce::String (n) + ").preset").existsAsFile()) << n;
        EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFiles), 201);

        // Position 0 shows slot 0 here; the name with bytes outside 0x20..0x7E loses them.
        EXPECT_TRUE (folder.getFile().getChildFile ("Caf Noir.preset").existsAsFile());

        // Every ".preset" carries its IR, whatever the IR list shows.
        for (const auto& file : job.written)
            EXPECT_GT (file.getSize(), 212) << file.getFileName();

        const auto irsOfA = snapshot (volume->getIRFolder());

        useSecondPedal();
        disk().loadIRList ({});

        PresetTransfer::ImportJob import;
        import.rows = allRows();
        import.files = job.written;
        int progressCalls = 0;
        PresetTransfer::importPresets (import, [&] (double p) { ++progressCalls; EXPECT_NEAR (p, progressCalls / 200.0, 1e-6); });

        ASSERT_TRUE (import.succeeded) << PresetTransfer::getResultMessage (import);
        EXPECT_EQ (import.imported, 200);
        EXPECT_EQ (progressCalls, 200);
        EXPECT_EQ (PresetTransfer::getResultMessage (import), "Import success!");

        // Each IR went onto B once, byte for byte; the hostile name stayed inside "IRFiles".
        EXPECT_EQ (snapshot (second->getIRFolder()), irsOfA);
        EXPECT_EQ (second->getRoot().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
        EXPECT_EQ (second->getRoot().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles),
                   volume->getRoot().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles));

        const auto actual = recordsByPosition();

        for (int row = 0; row < 200; ++row)
        {
            auto want = expected[(size_t) row];

            if (want.getIRNameText() == "../../Spring")
                want.setIRName ("Spring");

            EXPECT_EQ (std::memcmp (&actual[(size_t) row], &want, sizeof (want)), 0) << "position " << row;
        }
    }
}

TEST_F (PresetTransferTest, ExportAllThenImportIntoTheSamePositionsOfAnotherPedal)
{
    roundTrip (false);
}

TEST_F (PresetTransferTest, ExportAndImportFindIRsOutsideANarrowedIRList)
{
    roundTrip (true);
}

TEST_F (PresetTransferTest, BadImportBatchesStopAtTheirFirstFailure)
{
    const auto job = exportAll();
    ASSERT_EQ (job.written.size(), 200);

    struct BadBatch
    {
        const char* name;
        int badIndex;                                        // the file it stops at
        std::function<void (juce::Array<juce::File>&)> spoil;
        bool refuseWriteThere;                               // the pedal drops that file's IR
        juce::String text;
    };

    const BadBatch cases[] = {
        { "file 57 damaged", 56,
          [] (juce::Array<juce::File>& files) { files.getReference (56).replaceWithText ("not a preset"); },
          false, "The preset file is not compatible with your device." },
        { "a file deleted after the choice", 56,
          [] (juce::Array<juce::File>& files) { files.getReference (56).deleteFile(); },
          false, "File import failed, please try again." },
        { "the first file deleted", 0,
          [] (juce::Array<juce::File>& files) { files.getReference (0).deleteFile(); },
          false, "File import failed, please try again." },
        // The fifth file brings the last of the four IRs the second pedal lacks.
        { "the IR of file 5 refused by the pedal", 4, {}, true,
          "File import failed. Please check the stability of the USB connection and ensure sufficient device storage." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // A fresh copy of the exported files for each batch.
        TemporaryFolder copies;
        juce::Array<juce::File> files;
        for (const auto& file : job.written)
        {
            const auto copy = copies.getFile().getChildFile (file.getFileName());
            ASSERT_TRUE (file.copyFileTo (copy));
            files.add (copy);
        }

        if (c.spoil)
            c.spoil (files);

        useSecondPedal();
        const auto before = recordsByPosition();

        PresetTransfer::ImportJob import;
        import.rows = allRows();
        import.files = files;
        double lastProgress = 0;

        PresetTransfer::importPresets (import, [&] (double p)
        {
            lastProgress = p;

            if (c.refuseWriteThere && import.imported == c.badIndex)
                DeviceFiles::setWriteRefusalsForTesting (1);
        });

        DeviceFiles::setWriteRefusalsForTesting (0);

        EXPECT_FALSE (import.succeeded);
        EXPECT_EQ (import.imported, c.badIndex);
        EXPECT_NEAR (lastProgress, c.badIndex / 200.0, 1e-6);
        EXPECT_EQ (PresetTransfer::getResultMessage (import), files[c.badIndex].getFileName() + "\n" + c.text);

        // What went before is on the pedal: the bank is saved where the batch stops. The rest
        // is as it was.
        const auto after = recordsByPosition();

        for (int row = c.badIndex; row < 200; ++row)
            EXPECT_EQ (std::memcmp (&after[(size_t) row], &before[(size_t) row], sizeof (PresetRecord)), 0) << "position " << row;

        for (int row = 0; row < c.badIndex; ++row)
            EXPECT_NE (std::memcmp (&after[(size_t) row], &before[(size_t) row], sizeof (PresetRecord)), 0) << "position " << row;
    }
}

TEST_F (PresetTransferTest, ABatchWhoseBankThePedalRefusesKeepsNoneOfItsPresets)
{
    // The bank is saved once, when the batch ends: a pedal that takes no more writes from the
    // tenth file on keeps none of the batch's presets, only IRs that no preset names yet, and
    // the store shows what the pedal holds.
    const auto job = exportAll();
    ASSERT_EQ (job.written.size(), 200);

    useSecondPedal();
    const auto before = recordsByPosition();
    const auto storeNow = []
    {
        std::vector<PresetRecord> r;
        for (int row = 0; row < 200; ++row)
            r.push_back (presets().records[presets().presetOrder[row]]);
        return r;
    };

    PresetTransfer::ImportJob import;
    import.rows = allRows();
    import.files = job.written;
    PresetTransfer::importPresets (import, [&] (double)
    {
        if (import.imported == 9)
            DeviceFiles::setWriteLimitForTesting (0);
    });
    DeviceFiles::setWriteLimitForTesting (-1);

    EXPECT_FALSE (import.succeeded);
    EXPECT_EQ (import.imported, 0);
    EXPECT_TRUE (PresetTransfer::getResultMessage (import).endsWith ("File import failed. Please check the stability of the USB "
                                                                      "connection and ensure sufficient device storage."));

    const auto inStore = storeNow();
    const auto onPedal = recordsByPosition();

    for (int row = 0; row < 200; ++row)
    {
        EXPECT_EQ (std::memcmp (&inStore[(size_t) row], &before[(size_t) row], sizeof (PresetRecord)), 0) << "position " << row;
        EXPECT_EQ (std::memcmp (&onPedal[(size_t) row], &before[(size_t) row], sizeof (PresetRecord)), 0) << "position " << row;
    }

    EXPECT_FALSE (second->getIRFolder().findChildFiles (juce::File::findFiles, false, "*.hrir").isEmpty());
}

TEST_F (PresetTransferTest, AnImportBatchSavesTheBankOnceAtItsEnd)
{
    // Each save turns the bank's selector word: one save for the whole batch turns it once,
    // where a save per file would turn it twice and back.
    const auto job = exportAll();
    ASSERT_GE (job.written.size(), 2);

    useSecondPedal();
    const auto selector = [this] { return DeviceFiles::readWord (second->getSysFile ("option.bin"), 0); };
    const auto selectorBefore = selector();

    PresetTransfer::ImportJob import;
    import.rows = { 0, 1 };
    import.files = { job.written[0], job.written[1] };
    PresetTransfer::importPresets (import);

    ASSERT_TRUE (import.succeeded) << PresetTransfer::getResultMessage (import);
    EXPECT_EQ (import.imported, 2);
    EXPECT_NE (selector(), selectorBefore);

    // Every IR the two files carry is on the pedal under the name its preset shows.
    const auto after = recordsByPosition();
    int carried = 0;

    for (int row = 0; row < 2; ++row)
    {
        if (job.written[row].getSize() <= 212)
            continue;

        ++carried;
        const auto irName = after[(size_t) row].getIRNameText();
        EXPECT_TRUE (second->getIRFolder().getChildFile (irName + ".hrir").existsAsFile()) << irName;
    }

    EXPECT_GT (carried, 0);
    EXPECT_EQ (second->getIRFolder().findChildFiles (juce::File::findFiles, false, "*.hrir").size(), carried);
}

TEST_F (PresetTransferTest, ExportRefusesANameThatCannotBeAFileName)
{
    PresetRecord::writeNameField (presets().records[presets().presetOrder[5]].name, "A/B");

    auto job = PresetTransfer::makeExportJob ({ 9, 5, 2 }, folder.getFile());
    PresetTransfer::exportPresets (job);

    EXPECT_TRUE (job.nameError);
    EXPECT_FALSE (job.succeeded);
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ (PresetTransfer::getResultMessage (job),
               "A/B.preset\nFile name cannot contain any of these characters: \\ / : * ? \" < > |");
}

TEST_F (PresetTransferTest, ExportStopsAtTheFirstFileNotWrittenAndLeavesNoPartOfIt)
{
    auto job = PresetTransfer::makeExportJob ({ 0, 1, 2, 3 }, folder.getFile());
    ASSERT_EQ (job.names[0], "P000");

    // Room enough for the first two files and part of the third.
    juce::int64 firstTwo = 0;
    {
        TemporaryFolder probe;
        auto trial = PresetTransfer::makeExportJob ({ 0, 1 }, probe.getFile());
        PresetTransfer::exportPresets (trial);
        ASSERT_EQ (trial.written.size(), 2);
        firstTwo = trial.written[0].getSize() + trial.written[1].getSize();
    }

    DeviceFiles::setWriteLimitForTesting (firstTwo + 100);
    PresetTransfer::exportPresets (job);
    DeviceFiles::setWriteLimitForTesting (-1);

    EXPECT_TRUE (job.writeFailed);
    EXPECT_EQ (job.written.size(), 2);
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFiles), 2);
    EXPECT_EQ (PresetTransfer::getResultMessage (job), job.names[2] + ".preset\nFailed to export the file. Please check whether the file exists.");
}

TEST_F (PresetTransferTest, AnIRThatCannotBeReadStopsTheExportWithoutItsFile)
{
    // Positions 0 and 1 show slots 0 and 7: Hall, then Spring. Spring's file goes once the
    // first preset is written, as when the pedal is withdrawn mid-batch.
    auto job = PresetTransfer::makeExportJob ({ 0, 1, 2 }, folder.getFile());
    ASSERT_TRUE (job.records[1].getIRNameText().endsWith ("Spring"));
    PresetTransfer::exportPresets (job, [&] (double) { irs[3].deleteFile(); });

    EXPECT_TRUE (job.writeFailed);
    EXPECT_EQ (job.written.size(), 1);
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFiles), 1);
    EXPECT_EQ (PresetTransfer::getResultMessage (job), job.names[1] + ".preset\nFailed to export the file. Please check whether the file exists.");
}

TEST_F (PresetTransferTest, ExportWritesInAscendingPositionOrderUnderTheNamesTheyShow)
{
    // Positions 3 and 0 both show presets named "Twin": position 0 is written first.
    PresetRecord::writeNameField (presets().records[presets().presetOrder[3]].name, "Twin");
    PresetRecord::writeNameField (presets().records[presets().presetOrder[0]].name, "Twin");
    presets().records[presets().presetOrder[0]].parameters[0] = 0x5a;

    auto job = PresetTransfer::makeExportJob ({ 3, 0 }, folder.getFile());
    PresetTransfer::exportPresets (job);

    ASSERT_EQ (job.written.size(), 2);
    EXPECT_EQ (job.written[0].getFileName(), "Twin.preset");
    EXPECT_EQ (job.written[1].getFileName(), "Twin (1).preset");
    EXPECT_EQ ((uint8_t) static_cast<const char*> (bytesOf (job.written[0]).getData())[20], 0x5a);
}
