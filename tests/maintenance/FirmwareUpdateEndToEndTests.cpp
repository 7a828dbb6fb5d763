/*
 * Drives the updater end to end against a simulated pedal on in-process ports, with LinkTestRig's
 * manual clock and message pumping deciding when replies arrive and when timers fire.
 * PedalUpdateRig builds the link, pedal, pedal firmware, recorders and updater, and hooks the UI
 * recorder to the hub. connect() has to run before start() so that the state query has completed.
 * settle() waits for the pedal to go idle and then delivers the commands that were posted. The
 * tests compare what the simulated firmware recorded with the file's non-empty sections, check the
 * command ids the view received, and script faults into the firmware before connecting.
 */
#include "FirmwareUpdateTestRig.h"

#include "core/ConstVar.h"
#include "link/FirmwareManager.h"
#include "link/MIDIManager.h"
#include "support/RecordingUpdateListener.h"
#include "support/SimulatedPedal.h"
#include "support/SimulatedPedalFirmware.h"

#include <gtest/gtest.h>

namespace
{
    /** The link on in-process ports with the simulated pedal in update mode and the updater
        hooked to the hub, as the program wires it. */
    struct PedalUpdateRig
    {
        PedalUpdateRig()
        {
            // Mode 0 is update mode here: EnterUpdateModeRestartsThePedal expects 0 after entering
            // update mode, and the full transfer expects 1 after the pedal restarts.
            pedal.mode = 0;
            engine.setCommandTarget (&view);
            // Registers the recorder with the hub so connect() can wait for its "state" event; the
            // destructor removes it again.
            FirmwareManager::getInstance()->uiListeners.add (&ui);
        }

        ~PedalUpdateRig()
        {
            // Only an existing hub is touched, so teardown never creates one.
            if (auto* hub = FirmwareManager::getInstanceWithoutCreating())
                hub->uiListeners.remove (&ui);
        }

        /** Opens the ports and runs the state query, which lets the updater send. */
        void connect()
        {
            // A single tick is expected to bring the link state machine to portsOpen.
            rig.tick();
            ASSERT_EQ (rig.getState(), MIDIUSBFsm::portsOpen);
            MIDIManager::getInstance()->sendDeviceState();
            // Runs the calls that the state query scheduled on the manual clock.
            rig.clock.runDelayedCalls();
            ASSERT_TRUE (rig.waitFor ([this] { return ui.count ("state") > 0; }));
        }

        juce::File write (const FirmwareFileBuilder& builder)
        {
            return builder.writeTo (folder.getFile().getChildFile ("firmware.bin"));
        }

        void start (const FirmwareFileBuilder& builder)
        {
            engine.resetUpdate();
            engine.startUpdate (write (builder));
        }

        /** Lets the pedal and the updater talk until the pedal has nothing left to do. */
        void settle()
        {
            EXPECT_TRUE (rig.waitFor ([this] { return pedal.isIdle(); }));
            // Pumping after the pedal goes idle delivers the commands the updater posted to the
            // view.
            pumpPendingMessages();
        }

        bool waitForCommand (int id)
        {
            return rig.waitFor ([&]
            {
                // Scans everything recorded so far, so an id posted before the call also counts.
                for (auto c : view.commands)
                    if (c == id)
                        return true;

                return false;
            });
        }

        int count (int id) const   { return (int) std::count (view.commands.begin(), view.commands.end(), id); }

        // Members are built in declaration order: the pedal needs rig.ports and the firmware needs
        // the pedal. The updater is declared last, so it is destroyed before the rig and the
        // pedal.
        TemporaryFolder folder;
        LinkTestRig rig;
        SimulatedPedal pedal { rig.ports };
        SimulatedPedalFirmware firmware { pedal };
        RecordingUpdateListener ui;
        RecordingCommandTarget view;
        FirmwareUpdate engine;
    };

    /** The sections a file holds, in send order, without the empty ones. */
    std::vector<Bytes> nonEmptySections (const FirmwareFileBuilder& builder)
    {
        // Lets a file with empty slots be compared with what the firmware recorded, keeping the
        // send order.
        std::vector<Bytes> out;

        for (auto& s : builder.sections)
            if (! s.empty())
                out.push_back (s);

        return out;
    }

    std::vector<Bytes> receivedSections (const SimulatedPedalFirmware& firmware)
    {
        std::vector<Bytes> out;

        // Keeps only the data of each received section.
        for (auto& s : firmware.getSections())
            out.push_back (s.data);

        return out;
    }
}

TEST (FirmwareUpdateEndToEnd, FourSectionsArriveWhole)
{
    // 64 fills the 64-byte section with exactly one block. 240 is larger than two of the sections.
    // 7 leaves a short last block in every section.
    for (int blockSize : { 64, 240, 7 })
    {
        PedalUpdateRig r;
        r.firmware.blockSize = blockSize;
        r.firmware.statusMessages = 2;
        r.connect();

        auto builder = FirmwareFileBuilder::withSections (1000, 130, 64, 2049);
        // These four bytes must come back in each of the four announcements checked below.
        builder.tag = { 'V', '2', '0', '5' };
        r.start (builder);

        // The test waits only until completion is posted; settle() then lets the pedal finish and
        // restart.
        ASSERT_TRUE (r.waitForCommand (259)) << blockSize;
        r.settle();

        EXPECT_EQ (receivedSections (r.firmware), nonEmptySections (builder)) << blockSize;
        // Slots go out in the order 0x00, 0x01, 0x02, 0x10.
        EXPECT_EQ (r.firmware.getSelects(), (std::vector<int> { 0x00, 0x01, 0x02, 0x10 }));
        EXPECT_EQ (r.firmware.getAnnouncements(), std::vector<Bytes> (4, Bytes { 'V', '2', '0', '5' }));
        // The updater pauses after each announcement, so four sections give at least four pauses.
        EXPECT_EQ (r.rig.clock.takePauses().size() >= 4, true);

        // One 241 per block and one after each section's end; the counters reach the whole.
        const auto total = r.engine.totalBlocks.load();
        const auto perBlock = (juce::uint32) blockSize;
        // With 64-byte blocks the sections need 16, 3, 1 and 33 blocks, so total is 53 and count
        // (241) must be 57.
        EXPECT_EQ (total, (1000 + perBlock - 1) / perBlock + (130 + perBlock - 1) / perBlock
                            + (64 + perBlock - 1) / perBlock + (2049 + perBlock - 1) / perBlock);
        EXPECT_EQ (r.engine.blocksDone.load(), total);
        EXPECT_EQ (r.count (241), (int) total + 4);
        EXPECT_EQ (r.view.commands.back(), 259);
        EXPECT_EQ (r.firmware.finishes.load(), 1);
        EXPECT_TRUE (r.firmware.restartedNormal.load());
        // After the restart the pedal is back in mode 1.
        EXPECT_EQ (r.pedal.mode.load(), 1);
    }
}

TEST (FirmwareUpdateEndToEnd, Faults)
{
    struct Case
    {
        const char* name;
        std::function<void (SimulatedPedalFirmware&)> script;
        int ticks;                 // reply-timer ticks once the pedal has gone quiet
        std::vector<int> ends;     // the commands other than 241, in order
        bool whole;                // the file arrived
    };

    // Sections of 1 byte each, block size 64: start 1, announcement 2, select 3, header 4,
    // block 5, section end 6, ... the fourth section end is message 21, "all sent" 22.
    const Case cases[]
    {
        { "a block refused once", [] (auto& f) { f.refusedBlock = 2; f.refuseBlockTimes = 1; }, 0, { 259 }, true },
        { "a block refused three times", [] (auto& f) { f.refusedBlock = 1; f.refuseBlockTimes = 3; }, 0, { 260 }, false },
        { "start refused", [] (auto& f) { f.refuseStartTimes = 1; }, 0, { 260 }, false },
        { "start unanswered", [] (auto& f) { f.silentAfter = -1; }, 4, { 260 }, false },
        { "silence after the header", [] (auto& f) { f.silentAfter = 3; }, 4, { 261 }, false },
        { "silence after all sent", [] (auto& f) { f.silentAfter = 21; }, 4, { 261 }, true },
        { "silence after a block", [] (auto& f) { f.silentAfter = 4; }, 2, { 260, 260 }, false },
        { "abort", [] (auto& f) { f.abortAt = 10; }, 0, { 260 }, false },
        { "block size 0", [] (auto& f) { f.blockSize = 0; }, 0, { 260 }, false },
        { "short start reply", [] (auto& f) { f.replaceAt = 1; f.setReplacement ({ 0xF0, 0x7E, 0x48, 0x01, 0xF7 }); }, 0, { 260 }, false },
        { "malformed reply", [] (auto& f) { f.replaceAt = 4; f.setReplacement ({ 0xF0, 0x7E, 0x48, 0x03 }); }, 0, { 260 }, false },
    };

    for (auto& c : cases)
    {
        PedalUpdateRig r;
        // The script is applied before connect(), so the firmware misbehaves from the first update
        // message on.
        c.script (r.firmware);
        r.connect();

        // silentAfter of -1 stands for no answer at all, so the pedal itself is silenced as well
        // as the firmware.
        if (r.firmware.silentAfter.load() < 0)
            r.pedal.silent = true;

        const auto builder = FirmwareFileBuilder::withSections (1, 1, 1, 1);
        r.start (builder);
        r.settle();

        // Each call stands for one reply-timer period without an answer; settle() lets any resend
        // be answered or ignored.
        for (int i = 0; i < c.ticks; ++i)
        {
            r.engine.timerCallback (FirmwareUpdate::replyTimerId);
            r.settle();
        }

        std::vector<int> ends;
        // take() pumps first. Commands 241 are dropped because their number depends on how far the
        // transfer got.
        for (auto id : r.view.take())
            if (id != 241)
                ends.push_back (id);

        EXPECT_EQ (ends, c.ends) << c.name;
        EXPECT_EQ (receivedSections (r.firmware) == nonEmptySections (builder), c.whole) << c.name;

        // Four ticks in the unanswered-start case mean the first start plus three resends, as the
        // ReplyTimer unit test shows.
        if (c.ticks == 4 && r.firmware.silentAfter.load() < 0)
        {
            EXPECT_EQ (r.firmware.messagesReceived.load(), 4) << c.name;   // four starts
        }
    }
}

TEST (FirmwareUpdateEndToEnd, LateAcknowledgementAfterSilentBlockContinues)
{
    PedalUpdateRig r;
    // Going by the numbering in Faults, the firmware stays silent from the first block on.
    r.firmware.silentAfter = 4;
    r.connect();
    r.start (FirmwareFileBuilder::withSections (200, 0, 0, 0));
    r.settle();

    r.engine.timerCallback (FirmwareUpdate::replyTimerId);
    r.settle();
    // The tick posts 260 but leaves the update running, so a late acknowledgement can still be
    // taken.
    EXPECT_EQ (r.view.take(), (std::vector<int> { 241, 260 }));
    EXPECT_TRUE (r.engine.isUpdateRunning());

    const auto before = r.firmware.messagesReceived.load();
    // This acknowledgement comes from the pedal directly. The updater's answer to it reaches the
    // firmware as one more message.
    r.pedal.sendRaw ({ 0xF0, 0x7E, 0x48, 0x03, 0x7F, 0xF7 });
    r.settle();
    EXPECT_EQ (r.firmware.messagesReceived.load(), before + 1);
    EXPECT_EQ (r.view.take(), std::vector<int> { 241 });
    // The late acknowledgement counts the first block as done.
    EXPECT_EQ (r.engine.blocksDone.load(), 1u);
}

TEST (FirmwareUpdateEndToEnd, UnplugMidTransfer)
{
    PedalUpdateRig r;
    // The firmware unplugs on its eighth message, so no later message is received.
    r.firmware.unplugAt = 8;
    r.connect();
    r.start (FirmwareFileBuilder::withSections (500, 0, 0, 0));
    r.settle();
    EXPECT_EQ (r.firmware.messagesReceived.load(), 8);

    // The tick lets the link notice the unplug; the updater then posts 260 and stops.
    r.rig.tick();
    ASSERT_TRUE (r.waitForCommand (260));
    r.settle();
    EXPECT_FALSE (r.engine.isUpdateRunning());

    // A reply-timer tick after the stop sends nothing more to the pedal.
    r.engine.timerCallback (FirmwareUpdate::replyTimerId);
    r.settle();
    EXPECT_EQ (r.firmware.messagesReceived.load(), 8);
}

TEST (FirmwareUpdateEndToEnd, BadFileSendsNothing)
{
    PedalUpdateRig r;
    r.connect();
    // Clears what connect() sent, so the check below sees only what the update sends.
    r.pedal.clearReceived();

    auto builder = FirmwareFileBuilder::withSections (10, 10, 10, 10);
    // A checksum of 0x5A makes the updater reject the file with 262 before anything goes to the
    // pedal.
    builder.checksum = 0x5A;
    r.start (builder);
    ASSERT_TRUE (r.waitForCommand (262));
    r.settle();
    EXPECT_TRUE (r.pedal.getReceived().empty());
}

TEST (FirmwareUpdateEndToEnd, EnterUpdateModeRestartsThePedal)
{
    PedalUpdateRig r;
    ConstVar::getInstance()->presetStoreReady = true;
    r.pedal.mode = 1;
    r.connect();
    // The first query reports mode 1, with no file chosen.
    EXPECT_TRUE (r.ui.has ("state 1 chosen 0"));
    r.ui.clear();

    // The path is cleared at the end because the hub outlives the test.
    FirmwareManager::getInstance()->setFirmwarePath (r.write (FirmwareFileBuilder::withSections (5, 0, 0, 0)).getFullPathName());
    FirmwareManager::getInstance()->enterUpdateMode();
    ASSERT_TRUE (r.rig.waitFor ([&] { return r.pedal.enterUpdates.load() == 1 && r.pedal.isIdle(); }));
    EXPECT_EQ (r.pedal.mode.load(), 0);

    // Ticks past closingTickCount so the link closes the ports of the restarting pedal and opens
    // them again.
    r.rig.tick (MIDIUSBFsm::closingTickCount + 1);
    ASSERT_EQ (r.rig.getState(), MIDIUSBFsm::portsOpen);
    MIDIManager::getInstance()->sendDeviceState();
    r.rig.clock.runDelayedCalls();
    // The new query reports mode 0 with the file chosen.
    ASSERT_TRUE (r.rig.waitFor ([&] { return r.ui.has ("state 0 chosen 1"); }));

    FirmwareManager::getInstance()->clearFirmwarePath();
}
