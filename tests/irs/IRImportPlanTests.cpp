#include "IRActionsFixture.h"

#include "stores/DeviceFiles.h"

#include <cstring>

using PlanOutcome = IRImportPlanResult::Outcome;

namespace
{
    juce::StringArray fileNames (const juce::StringArray& paths)
    {
        juce::StringArray names;

        for (const auto& path : paths)
            names.add (juce::File (path).getFileName());

        return names;
    }
}

using IRImportPlanTest = IRActionsTest;

TEST_F (IRImportPlanTest, TheLimitCountsEveryIRFileOnTheVolumeAndComesFirst)
{
    // Copies of one small IR stand for a full pedal; some in upper case still count.
    const auto first = volume->addIR ("IR 0", 1, 0.1, 1);

    for (int i = 1; i < 1020; ++i)
        first.copyFileTo (onVolume ("IR " + juce::String (i) + (i % 7 == 0 ? ".HRIR" : ".hrir")));

    juce::Array<juce::File> four;
    for (int i = 0; i < 4; ++i)
        four.add (userWav ("New " + juce::String (i) + ".wav", i));

    const auto fits = planNew (four);
    EXPECT_EQ (fits.outcome, PlanOutcome::ready);
    EXPECT_EQ (fits.plan.sources.size(), 4);

    four.add (userWav ("One more.wav"));
    const auto over = planNew (four);
    EXPECT_EQ (over.outcome, PlanOutcome::refused);
    EXPECT_EQ (over.title, "Import Failed");
    EXPECT_EQ (over.message, "Exceeded IR storage limit (1024).");

    // Past the limit even a cancelled dialog says so.
    for (int i = 1020; i < 1025; ++i)
        first.copyFileTo (onVolume ("IR " + juce::String (i) + ".hrir"));

    EXPECT_EQ (planNew ({}).outcome, PlanOutcome::refused);
    EXPECT_EQ (IRImportPlanner::checkRowImportLimit().outcome, PlanOutcome::refused);
    onVolume ("IR 1024.hrir").deleteFile();
    EXPECT_EQ (IRImportPlanner::checkRowImportLimit().outcome, PlanOutcome::ready);
    EXPECT_EQ (volumeNames().size(), 1024);
}

TEST_F (IRImportPlanTest, NamesAreCheckedBeforeAnythingHappens)
{
    struct Case { const char* name; juce::String chosenName; PlanOutcome outcome; juce::String message; };
    const Case cases[] = {
        { "accent",  juce::String::fromUTF8 ("Caf\xc3\xa9 Hall"), PlanOutcome::refused,
          juce::String::fromUTF8 ("Caf\xc3\xa9 Hall.wav") + "\nThe audio file name you selected contains unsupported characters. please try again." },
        { "delete",  juce::String ("Odd") + juce::String::charToString (0x7f), PlanOutcome::ready, {} },
        { "colon",   "Hall: Big", PlanOutcome::refused,
          "Hall: Big.wav\nFile name cannot contain any of these characters: \\ / : * ? \" < > |" },
        // A hidden file: no listing shows it, yet it counts toward the 1024.
        { "dot",     ".dot", PlanOutcome::refused,
          ".dot.wav\nFile name cannot contain any of these characters: \\ / : * ? \" < > |" },
    };

    for (const auto& c : cases)
    {
        juce::Array<juce::File> chosen;

        for (int i = 0; i < 9; ++i)
            chosen.add (userWav ("Plain " + juce::String (i) + ".wav"));

        chosen.insert (4, userWav (c.chosenName + ".wav"));
        const auto result = planNew (chosen);
        EXPECT_EQ (result.outcome, c.outcome) << c.name;
        EXPECT_EQ (result.message, c.message) << c.name;

        if (c.outcome == PlanOutcome::refused)
        {
            EXPECT_EQ (result.title, "Import IR") << c.name;
        }
    }

    EXPECT_TRUE (volumeNames().isEmpty());

    // The row road takes any character but the forbidden ones.
    const auto row = volume->addIR ("Row", 1, 0.2, 1);
    EXPECT_EQ (planRow (userWav (juce::String::fromUTF8 ("Caf\xc3\xa9.wav")), row).outcome, PlanOutcome::ready);
    const auto refused = planRow (userWav ("A|B.wav"), row);
    EXPECT_EQ (refused.outcome, PlanOutcome::refused);
    EXPECT_EQ (refused.message, "A|B.wav\nFile name cannot contain any of these characters: \\ / : * ? \" < > |");
    const auto hidden = planRow (userIR (".x.hrir", 3), row);
    EXPECT_EQ (hidden.outcome, PlanOutcome::refused);
    EXPECT_EQ (hidden.message, ".x.hrir\nFile name cannot contain any of these characters: \\ / : * ? \" < > |");
}

TEST_F (IRImportPlanTest, DestinationsAreCutAndNumberedIgnoringCase)
{
    volume->addIR ("ABCDEFGHIJKLMNO", 1, 0.2, 1);
    volume->addIR ("Room", 1, 0.2, 2);

    struct Case { const char* name; juce::StringArray chosen; juce::StringArray expected; };
    const Case cases[] = {
        { "fifteen stays",     { "Fifteen chars 1.wav" },              { "Fifteen chars 1.hrir" } },
        { "sixteen is cut",    { "My Reverb Hall A.wav" },             { "My Reverb Hall .hrir" } },
        { "cut then numbered", { "ABCDEFGHIJKLMNOP.wav" },             { "ABCDEFGHIJKLMNO (1).hrir" } },
        { "pair in one batch", { "Hall.wav", "Hall.hrir" },            { "Hall.hrir", "Hall (1).hrir" } },
        { "case in one batch", { "Hall.wav", "hall.wav" },             { "Hall.hrir", "hall (1).hrir" } },
        { "case on volume",    { "room.wav" },                         { "room (1).hrir" } },
    };

    for (const auto& c : cases)
    {
        juce::Array<juce::File> chosen;

        for (const auto& name : c.chosen)
            chosen.add (name.endsWith (".wav") ? userWav (name) : userIR (name, 9));
        const auto result = planNew (chosen);
        ASSERT_EQ (result.outcome, PlanOutcome::ready) << c.name;
        EXPECT_EQ (fileNames (result.plan.destinations), c.expected) << c.name;
    }

    // With Hall and Hall (1) on the volume the pair becomes Hall (2) and Hall (3).
    volume->addIR ("Hall", 1, 0.2, 3);
    volume->addIR ("Hall (1)", 1, 0.2, 4);
    const auto numbered = planNew ({ userWav ("Hall.wav"), userIR ("Hall.hrir", 5) });
    EXPECT_EQ (fileNames (numbered.plan.destinations), juce::StringArray ({ "Hall (2).hrir", "Hall (3).hrir" }));
    EXPECT_TRUE (prompted.isEmpty());
}

TEST_F (IRImportPlanTest, ConflictsAreAskedAndNothingIsDeletedByTheAnswer)
{
    const auto room = volume->addIR ("Room", 2, 0.3, 1);
    const auto plate = volume->addIR ("Plate", 2, 0.3, 2);
    const auto roomBytes = bytesOf (room);
    const auto sameAsRoom = userCopyOf (room, "Hall.hrir");
    const auto sameAsPlate = userCopyOf (plate, "Spring.HRIR");

    // OK: the new file takes its own name and replaces Room, which is still on the volume; Room's
    // name counts as free, as the new Room comes after Room has gone.
    answer (true);
    auto result = planNew ({ sameAsRoom, userWav ("Room.wav") });
    ASSERT_EQ (result.outcome, PlanOutcome::ready);
    EXPECT_EQ (prompted, juce::StringArray ({ "Room.hrir" }));
    EXPECT_EQ (promptOffersBox, juce::Array<bool> ({ true }));
    EXPECT_EQ (fileNames (result.plan.destinations), juce::StringArray ({ "Hall.hrir", "Room.hrir" }));
    EXPECT_EQ (result.plan.replaced[0], juce::StringArray ({ room.getFullPathName() }));
    EXPECT_TRUE (result.plan.replaced[1].isEmpty());
    EXPECT_EQ (bytesOf (room), roomBytes);

    // Cancel: nothing at all.
    prompted.clear();
    answer (false);
    EXPECT_EQ (planNew ({ sameAsRoom }).outcome, PlanOutcome::abandoned);

    // OK then Cancel: the first answer deleted nothing.
    answer (true);
    answer (false);
    EXPECT_EQ (planNew ({ sameAsRoom, sameAsPlate }).outcome, PlanOutcome::abandoned);
    EXPECT_EQ (volumeNames(), juce::StringArray ({ "Plate.hrir", "Room.hrir" }));

    // The box ticked: the next conflict of this selection is not asked; the next selection asks again.
    prompted.clear();
    answer (true, true);
    result = planNew ({ sameAsRoom, sameAsPlate });
    EXPECT_EQ (prompted, juce::StringArray ({ "Room.hrir" }));
    EXPECT_EQ (result.plan.replaced[1], juce::StringArray ({ plate.getFullPathName() }));

    answer (false, true);
    answer (true);
    EXPECT_EQ (planNew ({ sameAsRoom }).outcome, PlanOutcome::abandoned);
    EXPECT_EQ (planNew ({ sameAsRoom }).outcome, PlanOutcome::ready);

    // WAV files and unreadable ready files are never asked about.
    prompted.clear();
    const auto empty = userFile ("Broken.hrir", "");
    result = planNew ({ userWav ("Room.wav"), empty });
    EXPECT_EQ (result.outcome, PlanOutcome::ready);
    EXPECT_TRUE (prompted.isEmpty());
}

TEST_F (IRImportPlanTest, AnOKWaitsForItsAnswer)
{
    const auto room = volume->addIR ("Room", 2, 0.3, 1);
    std::function<void (bool, bool)> pendingReply;
    bool done = false;
    IRImportPlanResult result;

    IRImportPlanner::planNewIRs ({ userCopyOf (room, "Hall.hrir"), userWav ("Next.wav") },
                                 [&] (const juce::File&, bool, std::function<void (bool, bool)> reply) { pendingReply = std::move (reply); },
                                 [&] (IRImportPlanResult r) { result = std::move (r); done = true; });

    ASSERT_TRUE (pendingReply != nullptr);
    EXPECT_FALSE (done);
    pendingReply (true, false);
    ASSERT_TRUE (done);
    EXPECT_EQ (fileNames (result.plan.destinations), juce::StringArray ({ "Hall.hrir", "Next.hrir" }));
}

TEST_F (IRImportPlanTest, AReplacedIRStaysUntilItsSuccessorIsWritten)
{
    const auto room = addIRUsedByPreset ("Room", 5);
    const auto roomBytes = bytesOf (room);

    answer (true);
    const auto plan = planNew ({ userWav ("First.wav"), userCopyOf (room, "Hall.hrir") });
    ASSERT_EQ (plan.outcome, PlanOutcome::ready);

    // The first file fails: the second, which replaces Room, is never tried, and Room stays.
    userFile ("First.wav", "not audio");
    auto job = runImport (plan);
    EXPECT_FALSE (job.ok);
    EXPECT_EQ (job.failedName, "First.wav");
    EXPECT_EQ (bytesOf (room), roomBytes);
    EXPECT_EQ (presets().records[5].getIRNameText(), "Room");

    // Both succeed: Hall holds Room's IR, Room is gone, the presets follow.
    userWav ("First.wav");
    job = runImport (plan);
    ASSERT_TRUE (job.ok) << job.failedName << " " << job.message;
    EXPECT_EQ (volumeNames(), juce::StringArray ({ "First.hrir", "Hall.hrir" }));
    EXPECT_EQ (bytesOf (onVolume ("Hall.hrir")), roomBytes);
    EXPECT_EQ (presets().records[5].getIRNameText(), "Hall");
    ASSERT_EQ (disk().irList.size(), 2);
}

TEST_F (IRImportPlanTest, AReplacedIRStaysWhenItsSuccessorCannotBeWritten)
{
    const auto room = addIRUsedByPreset ("Room", 5);
    const auto roomBytes = bytesOf (room);

    // "Import IR" with a file that holds Room's IR under another name; the conflict is accepted.
    answer (true);
    const auto plan = planNew ({ userCopyOf (room, "Hall.hrir") });
    ASSERT_EQ (plan.outcome, PlanOutcome::ready);
    EXPECT_EQ (plan.plan.replaced[0], juce::StringArray ({ room.getFullPathName() }));

    // The pedal stops taking writes partway through the new file.
    DeviceFiles::setWriteLimitForTesting (5000);
    const auto job = runImport (plan);
    DeviceFiles::setWriteLimitForTesting (-1);

    EXPECT_FALSE (job.ok);
    EXPECT_EQ (job.failedName, "Hall.hrir");
    EXPECT_EQ (job.message, "File import failed. Please check the stability of the USB connection and ensure sufficient device storage.");
    EXPECT_EQ (volumeNames(), juce::StringArray ({ "Room.hrir" }));
    EXPECT_EQ (bytesOf (room), roomBytes);
    ASSERT_EQ (disk().irList.size(), 1);
    EXPECT_EQ (disk().irList[0].path, room.getFullPathName());

    listVolumeIRs();
    ASSERT_TRUE (presets().loadPresetFiles());
    EXPECT_EQ (presets().records[5].getIRNameText(), "Room");
}

TEST_F (IRImportPlanTest, AnIRChosenFromTheVolumeItselfIsReplacedByItself)
{
    const auto hall = volume->addIR ("Hall", 2, 0.3, 1);
    listVolumeIRs();
    const auto hallBytes = bytesOf (hall);

    answer (true);
    const auto plan = planNew ({ hall });
    EXPECT_EQ (prompted, juce::StringArray ({ "Hall.hrir" }));
    ASSERT_EQ (plan.outcome, PlanOutcome::ready);
    EXPECT_EQ (fileNames (plan.plan.destinations), juce::StringArray ({ "Hall.hrir" }));

    const auto job = runImport (plan);
    ASSERT_TRUE (job.ok) << job.message;
    EXPECT_EQ (bytesOf (hall), hallBytes);
    ASSERT_EQ (disk().irList.size(), 1);
    EXPECT_EQ (disk().irList[0].name, "Hall");
}

TEST_F (IRImportPlanTest, RowImportsNameAndReplaceAsTheRowNeeds)
{
    const auto cafe = juce::String::fromUTF8 ("Caf\xc3\xa9");
    const auto hunyin = juce::String::fromUTF8 ("\xe6\xb7\xb7\xe5\x93\x8d");
    const auto omega = juce::String::fromUTF8 ("\xce\xa9\xce\xbc\xce\xad\xce\xb3\xce\xb1");
    const auto umlaut = juce::String::fromUTF8 ("\xc3\xbc\xc3\xa9");

    struct Case { const char* name; bool wav; bool sameIdAsRow; juce::String chosenName; juce::StringArray expectedNames;
                  juce::String rowName; };
    const Case cases[] = {
        // A WAV named like the row's IR is numbered while the old IR still counts.
        { "wav",       true,  false, "Hall", { "Hall (1).hrir", "Plate.hrir" }, "Hall (1)" },
        // Another ready Hall.hrir takes the freed name.
        { "other IR",  false, false, "Hall", { "Hall.hrir", "Plate.hrir" },     "Hall" },
        // The row's own IR: the prompt names the row's own file.
        { "own IR",    false, true,  "Hall", { "Hall.hrir", "Plate.hrir" },     "Hall" },
        // The row's own IR under a name a preset stores only in part: its presets stay linked.
        { "accented",  false, true,  cafe,   { cafe + ".hrir", "Plate.hrir" },  cafe },
        // ... or under names of which a preset stores nothing at all.
        { "chinese",   false, true,  hunyin, { "Plate.hrir", hunyin + ".hrir" }, hunyin },
        { "greek",     false, true,  omega,  { "Plate.hrir", omega + ".hrir" },  omega },
        { "umlaut",    false, true,  umlaut, { "Plate.hrir", umlaut + ".hrir" }, umlaut },
    };

    for (const auto& c : cases)
    {
        for (const auto& file : volume->getIRFolder().findChildFiles (juce::File::findFiles, false, "*"))
            file.deleteFile();

        const auto hall = addIRUsedByPreset ("Hall", 4);
        volume->addIR ("Plate", 2, 0.3, 2);
        listVolumeIRs();
        prompted.clear();

        const auto chosen = c.wav ? userWav (c.chosenName + ".wav")
                                  : (c.sameIdAsRow ? userCopyOf (hall, c.chosenName + ".hrir") : userIR (c.chosenName + ".hrir", 7));
        const auto expectedBytes = bytesOf (chosen);

        if (c.sameIdAsRow)
            answer (true);

        const auto plan = planRow (chosen, hall);
        ASSERT_EQ (plan.outcome, PlanOutcome::ready) << c.name;
        EXPECT_EQ (prompted, c.sameIdAsRow ? juce::StringArray ({ "Hall.hrir" }) : juce::StringArray()) << c.name;
        EXPECT_EQ (promptOffersBox.getLast(), false);

        const auto row = disk().irList[0].name == "Hall" ? 0 : 1;
        const auto job = runImport (plan, row, hall.getFullPathName());
        ASSERT_TRUE (job.ok) << c.name << job.message;
        EXPECT_EQ (volumeNames(), c.expectedNames) << c.name;
        EXPECT_EQ (disk().irList.size(), 2) << c.name;
        EXPECT_EQ (disk().irList[row].name, c.rowName) << c.name;

        if (! c.wav)
        {
            EXPECT_EQ (bytesOf (onVolume (c.chosenName + ".hrir")), expectedBytes) << c.name;
        }

        // The presets of the row's IR follow it when it is the same IR, and read back after a
        // load, and after a later relink for another IR, exactly as the import left them; a WAV
        // makes a new IR and leaves them without one. (Another IR that takes the row's name
        // keeps them on that name until the next load finds them by id: the relink goes by name.)
        if (c.sameIdAsRow || c.wav)
        {
            const auto linked = presets().records[4];
            EXPECT_EQ (linked.getIRId(), c.sameIdAsRow ? PedalVolume::readId (chosen) : 0) << c.name;

            listVolumeIRs();
            ASSERT_TRUE (presets().loadPresetFiles());
            const auto reloaded = presets().records[4];
            EXPECT_EQ (reloaded.getIRNameText(), c.sameIdAsRow ? PresetRecord::asStored (c.rowName)
                                                                : juce::String (PresetRecord::missingIRName)) << c.name;
            EXPECT_EQ (reloaded.getIRId(), c.sameIdAsRow ? PedalVolume::readId (onVolume (c.chosenName + ".hrir")) : 0) << c.name;
            EXPECT_EQ (std::memcmp (&linked, &reloaded, sizeof (linked)), 0) << c.name;

            ASSERT_TRUE (presets().relinkPresetsToIR (onVolume ("Plate.hrir"))) << c.name;
            EXPECT_EQ (std::memcmp (&presets().records[4], &reloaded, sizeof (reloaded)), 0) << c.name;
        }
    }
}

TEST_F (IRImportPlanTest, AFailedRowImportLeavesTheRowAsItWas)
{
    const auto hall = addIRUsedByPreset ("Hall", 0);
    const auto before = bytesOf (hall);

    const auto plan = planRow (userFile ("Hall.wav", "not audio"), hall);
    ASSERT_EQ (plan.outcome, PlanOutcome::ready);
    const auto job = runImport (plan, 0, hall.getFullPathName());
    EXPECT_FALSE (job.ok);
    EXPECT_EQ (bytesOf (hall), before);
    EXPECT_EQ (volumeNames(), juce::StringArray ({ "Hall.hrir" }));
    ASSERT_EQ (disk().irList.size(), 1);
    EXPECT_EQ (disk().irList[0].path, hall.getFullPathName());
    EXPECT_EQ (presets().records[0].getIRNameText(), "Hall");
}
