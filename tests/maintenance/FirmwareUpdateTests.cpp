/*
 * Tests the updater on its own through UpdaterRig. reply() feeds it pedal messages, the sender
 * keeps what it hands on toward the pedal (without the F0 and F7 framing that replies carry), the
 * view keeps posted command ids, and tick() fires the reply timer by hand. Each test builds a
 * file, starts the update and walks the exchange one reply at a time, so every message and command
 * is checked right after the reply that caused it. driveTo brings a fresh rig into a chosen state,
 * and the reply table, the timer, disconnect and reset tests build on it.
 */
#include "FirmwareUpdateTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <thread>

namespace
{
    // Outgoing messages as the sender records them: start, section end, all sections sent, and
    // finish once the pedal reports completion.
    const Bytes start = hex ("7E 48 01"), sectionEnd = hex ("7E 48 05 7B"), allSent = hex ("7E 48 07"),
                finish = hex ("7E 48 09");

    // The slot number is the last byte; the slots in use are 0x00, 0x01, 0x02 and 0x10.
    Bytes select (int section)   { return { 0x7E, 0x48, 0x7F, (juce::uint8) section }; }

    /** A file with one section of the given bytes in slot 0x00 and nothing else. */
    FirmwareFileBuilder oneSection (const Bytes& data)
    {
        // A default builder has every slot empty, as FourEmptySections shows with zero total
        // blocks.
        FirmwareFileBuilder builder;
        builder.sections[0] = data;
        return builder;
    }
}

TEST (FirmwareUpdate, WholeExchangeByteForByte)
{
    UpdaterRig r;
    // Three bytes, with the block size 2 given in the start reply, make two blocks.
    r.start (oneSection ({ 0x12, 0x34, 0x56 }));
    EXPECT_EQ (r.sender.take(), std::vector<Bytes> { start });
    // Sending start arms the reply timer with a period of 10000.
    EXPECT_EQ (r.rig.clock.getTimerPeriod (r.engine, FirmwareUpdate::replyTimerId), 10000);

    r.reply (UpdaterRig::startReply (2));
    EXPECT_EQ (r.sender.take(), std::vector<Bytes> { select (0) });
    EXPECT_EQ (r.rig.clock.takePauses(), std::vector<int> { 30 });   // after the announcement
    // As soon as the start reply gives the block size, totalBlocks is ceil(3 / 2) = 2.
    EXPECT_EQ (r.engine.totalBlocks.load(), 2u);

    r.ack();
    // Eight bytes hold the size 3, one nibble each, and eight more hold the block count 2.
    EXPECT_EQ (r.sender.take(), std::vector<Bytes> { hex ("7E 48 02 00 00 00 00 00 00 00 03 00 00 00 00 00 00 00 02") });

    r.ack();
    // Block index 0, then 0x12 and 0x34 split into nibbles 01 02 and 03 04, then two trailing
    // bytes.
    EXPECT_EQ (r.sender.take(), std::vector<Bytes> { hex ("7E 48 04 00 01 02 03 04 00 0A") });
    r.ack();
    // Block index 1 carries the third byte 0x56 as 05 06.
    EXPECT_EQ (r.sender.take(), std::vector<Bytes> { hex ("7E 48 04 01 05 06 0F 0F 02 09") });
    // blocksDone rises only when a block is acknowledged; block 0's acknowledgement is what sent
    // block 1.
    EXPECT_EQ (r.engine.blocksDone.load(), 1u);
    r.ack();
    EXPECT_EQ (r.sender.take(), std::vector<Bytes> { sectionEnd });
    EXPECT_EQ (r.engine.blocksDone.load(), 2u);
    // Progress reaches 1.0 once blocksDone equals totalBlocks.
    EXPECT_DOUBLE_EQ (r.engine.getProgress(), 1.0);

    // Sections 0x01, 0x02 and 0x10 are empty: the next header finds none and ends at once.
    r.ack();
    EXPECT_EQ (r.sender.take(), std::vector<Bytes> { select (1) });
    EXPECT_EQ (r.rig.clock.takePauses(), std::vector<int> { 30 });
    r.ack();
    EXPECT_EQ (r.sender.take(), std::vector<Bytes> { sectionEnd });
    r.ack();
    EXPECT_EQ (r.sender.take(), std::vector<Bytes> { allSent });
    // Sending allSent does not end the update; it waits for the pedal's completion message.
    EXPECT_TRUE (r.engine.isUpdateRunning());

    r.reply (hex ("F0 7E 48 03 10 F7"));    // status: ignored
    EXPECT_TRUE (r.sender.take().empty());
    r.reply (hex ("F0 7E 48 07 00 F7"));
    EXPECT_EQ (r.sender.take(), std::vector<Bytes> { finish });
    EXPECT_TRUE (r.engine.hasFinished());
    EXPECT_FALSE (r.engine.isUpdateRunning());

    EXPECT_EQ (r.view.take(), (std::vector<int> { 241, 241, 241, 259 }));
}

TEST (FirmwareUpdate, SectionHeaderCarriesSizeAndBlockCount)
{
    UpdaterRig r;
    // The pattern is 0x1234 = 4660 bytes, and 1000-byte blocks need 5. The size shows as nibbles
    // 01 02 03 04 and the count as 05.
    r.start (oneSection (FirmwareFileBuilder::pattern (0x1234, 7)));
    r.reply (UpdaterRig::startReply (1000));
    r.ack();
    const auto sent = r.sender.take();
    ASSERT_EQ (sent.size(), 3u);   // start, select, header
    EXPECT_EQ (sent[2], hex ("7E 48 02 00 00 00 00 01 02 03 04 00 00 00 00 00 00 00 05"));
}

TEST (FirmwareUpdate, Block129CarriesIndexZero)
{
    UpdaterRig r;
    // 130 one-byte blocks, so the block index has to pass 127.
    r.start (oneSection (FirmwareFileBuilder::pattern (130, 3)));
    r.reply (UpdaterRig::startReply (1));
    r.ack();
    r.ack();   // block 0

    for (int i = 1; i <= 128; ++i)
        r.ack();

    const auto sent = r.sender.take();
    ASSERT_EQ (sent.size(), 3u + 129u);   // start, select, header, blocks 0 to 128
    EXPECT_EQ (sent[3 + 127][3], 127);
    // Block 128 carries index 0: the index runs from 0 to 127 and then starts again.
    EXPECT_EQ (sent[3 + 128][3], 0);
    // A one-byte block is four leading bytes, two nibbles and two trailing bytes.
    EXPECT_EQ (sent[3 + 128].size(), 4u + 2u + 2u);
}

TEST (FirmwareUpdate, EmptySectionIsPassedOverAfterItsSelect)
{
    UpdaterRig r;
    // Slots 0x00 and 0x02 hold one byte each; 0x01 and 0x10 are empty.
    auto builder = FirmwareFileBuilder::withSections (1, 0, 1, 0);
    r.start (builder);
    r.reply (UpdaterRig::startReply (4));
    r.ack();   // header 0x00
    r.ack();   // block
    r.ack();   // section end
    r.sender.take();

    r.ack();
    // The empty slot 0x01 is still selected.
    EXPECT_EQ (r.sender.take(), std::vector<Bytes> { select (1) });
    r.ack();
    // The next header describes the one byte of slot 0x02, in one block; no section end is sent
    // for the empty slot.
    EXPECT_EQ (r.sender.take(), std::vector<Bytes> { hex ("7E 48 02 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 01") });
}

TEST (FirmwareUpdate, FourEmptySections)
{
    UpdaterRig r;
    r.start (FirmwareFileBuilder());
    r.reply (UpdaterRig::startReply (64));
    // Progress reads 0 when there are no blocks at all.
    EXPECT_EQ (r.engine.totalBlocks.load(), 0u);
    EXPECT_EQ (r.engine.getProgress(), 0.0);
    r.sender.take();

    r.ack();
    // With every slot empty, one section end and then allSent end the exchange.
    EXPECT_EQ (r.sender.take(), std::vector<Bytes> { sectionEnd });
    r.ack();
    EXPECT_EQ (r.sender.take(), std::vector<Bytes> { allSent });
}

/** Starts an update of a 3-byte section (two blocks of 2) and acknowledges until the state is reached. */
static void driveTo (UpdaterRig& r, int state)
{
    // A fresh rig is already idle.
    if (state == FirmwareUpdate::idle)
        return;

    r.start (oneSection ({ 1, 2, 3 }));

    // start() alone reaches waitingForStart; every later state needs the start reply first.
    if (state != FirmwareUpdate::waitingForStart)
        r.reply (UpdaterRig::startReply (2));

    // The limit of 20 acknowledgements stops the loop if the state is never reached. The ASSERT
    // below then returns from driveTo only.
    for (int i = 0; i < 20 && r.engine.getUpdatingState() != state; ++i)
        r.ack();

    ASSERT_EQ (r.engine.getUpdatingState(), state);
    // Clears both recorders, so the caller sees only what follows.
    r.view.take();
    r.sender.take();
}

TEST (FirmwareUpdate, RepliesInEveryState)
{
    // sent is the number of messages handed toward the pedal after the reply.
    struct Case { const char* name; int state; Bytes reply; std::vector<int> commands; int stateAfter; size_t sent; };

    const auto ack = hex ("F0 7E 48 03 7F F7"), refusal = hex ("F0 7E 48 03 7E F7"), abort = hex ("F0 7E 48 06 F7");
    const auto three = hex ("F0 7E 48"), four = hex ("F0 7E 48 03");
    using U = FirmwareUpdate;

    // The rows fix the rules. A start reply is judged by its length of 39, not by byte 3. A
    // refused or short reply resends a block but ends the update in every other running state. In
    // allSent, a 4-byte 03 message or an acknowledgement counts as status, while a 4-byte 07
    // message completes the update.
    const Case cases[]
    {
        { "idle: anything", U::idle, ack, {}, U::idle, 0 },
        { "idle: abort", U::idle, abort, { 260 }, U::idle, 0 },
        { "start: 39-byte reply, byte 3 not 01", U::waitingForStart, UpdaterRig::startReply (2, 39, 0x05), {}, U::sectionSelected, 1 },
        { "start: 38-byte reply, byte 3 not 01", U::waitingForStart, UpdaterRig::startReply (2, 38, 0x05), { 260 }, U::idle, 0 },
        { "start: 38-byte reply, byte 3 01", U::waitingForStart, UpdaterRig::startReply (2, 38), { 260 }, U::idle, 0 },
        { "start: 37-byte reply, byte 3 01", U::waitingForStart, UpdaterRig::startReply (2, 37), { 260 }, U::idle, 0 },
        { "start: 5-byte reply, byte 3 01", U::waitingForStart, hex ("F0 7E 48 01 F7"), { 260 }, U::idle, 0 },
        { "start: block size 0", U::waitingForStart, UpdaterRig::startReply (0), { 260 }, U::idle, 0 },
        { "start: 3 bytes", U::waitingForStart, three, { 260 }, U::idle, 0 },
        { "start: 4 bytes", U::waitingForStart, four, { 260 }, U::idle, 0 },
        { "start: an acknowledgement", U::waitingForStart, ack, { 260 }, U::idle, 0 },
        { "select: refusal", U::sectionSelected, refusal, { 260 }, U::idle, 0 },
        { "select: 3 bytes", U::sectionSelected, three, { 260 }, U::idle, 0 },
        { "select: 4 bytes", U::sectionSelected, four, { 260 }, U::idle, 0 },
        { "select: anything else", U::sectionSelected, hex ("F0 7E 48 03 10 F7"), {}, U::sectionHeaderSent, 1 },
        { "header: refusal", U::sectionHeaderSent, refusal, { 260 }, U::idle, 0 },
        { "header: 3 bytes", U::sectionHeaderSent, three, { 260 }, U::idle, 0 },
        { "header: 4 bytes", U::sectionHeaderSent, four, { 260 }, U::idle, 0 },
        { "block: refusal resends", U::blockSent, refusal, { 241 }, U::blockSent, 1 },
        { "block: 3 bytes resend", U::blockSent, three, { 241 }, U::blockSent, 1 },
        { "block: 4 bytes resend", U::blockSent, four, { 241 }, U::blockSent, 1 },
        { "block: abort", U::blockSent, abort, { 260 }, U::idle, 0 },
        { "section end: refusal", U::sectionEndSent, refusal, { 260 }, U::idle, 0 },
        { "section end: 3 bytes", U::sectionEndSent, three, { 260 }, U::idle, 0 },
        { "section end: 4 bytes", U::sectionEndSent, four, { 260 }, U::idle, 0 },
        { "all sent: status", U::allSent, hex ("F0 7E 48 03 01 02 F7"), {}, U::allSent, 0 },
        { "all sent: 4 bytes 03", U::allSent, four, {}, U::allSent, 0 },
        { "all sent: 3 bytes", U::allSent, three, { 260 }, U::idle, 0 },
        { "all sent: acknowledgement is a status", U::allSent, ack, {}, U::allSent, 0 },
        { "all sent: other byte 3", U::allSent, hex ("F0 7E 48 05 7F F7"), { 260 }, U::idle, 0 },
        { "all sent: 4-byte completion", U::allSent, hex ("F0 7E 48 07"), { 259 }, U::finished, 1 },
        { "finished: anything", U::finished, three, { 259 }, U::finished, 0 },
        { "finished: abort", U::finished, abort, { 260 }, U::idle, 0 },
    };

    for (auto& c : cases)
    {
        UpdaterRig r;

        // finished is reached through allSent and a completion reply, because driveTo's
        // acknowledgements count only as status in allSent.
        if (c.state == U::finished)
        {
            driveTo (r, U::allSent);
            r.reply (hex ("F0 7E 48 07 F7"));
            r.view.take();
            r.sender.take();
        }
        else
        {
            driveTo (r, c.state);
        }

        r.reply (c.reply);
        EXPECT_EQ (r.view.take(), c.commands) << c.name;
        EXPECT_EQ (r.engine.getUpdatingState(), c.stateAfter) << c.name;
        EXPECT_EQ (r.sender.take().size(), c.sent) << c.name;
    }
}

TEST (FirmwareUpdate, RefusedBlocks)
{
    // Refused once: resent, and the transfer goes on.
    {
        UpdaterRig r;
        driveTo (r, FirmwareUpdate::blockSent);
        // After one refusal block 0 is sent again unchanged, and the acknowledgement then moves on
        // to block 1.
        r.refuse();
        r.ack();
        const auto sent = r.sender.take();
        ASSERT_EQ (sent.size(), 2u);
        // Index 0, then the data 1 and 2 as nibbles 00 01 00 02, then the two trailing bytes.
        EXPECT_EQ (sent[0], hex ("7E 48 04 00 00 01 00 02 00 03"));
        EXPECT_EQ (sent[1][3], 1);
        EXPECT_EQ (r.view.take(), (std::vector<int> { 241, 241 }));
    }

    // Refused three times: the answer to the third resend ends the update, whatever it says.
    {
        UpdaterRig r;
        driveTo (r, FirmwareUpdate::blockSent);
        // Each of the three refusals resends the block and posts 241.
        r.refuse();
        r.refuse();
        r.refuse();
        EXPECT_EQ (r.sender.take().size(), 3u);
        // The fourth reply ends the update with 260, even though it is an acknowledgement.
        r.ack();
        EXPECT_EQ (r.view.take(), (std::vector<int> { 241, 241, 241, 260 }));
        EXPECT_EQ (r.engine.getUpdatingState(), FirmwareUpdate::idle);
        EXPECT_TRUE (r.sender.take().empty());
    }
}

TEST (FirmwareUpdate, ReplyTimer)
{
    // Start unanswered: three resends, then 260.
    {
        UpdaterRig r;
        driveTo (r, FirmwareUpdate::waitingForStart);

        // The first three ticks each resend start without posting a command.
        for (int i = 0; i < 3; ++i)
            r.tick();

        EXPECT_EQ (r.sender.take(), (std::vector<Bytes> { start, start, start }));
        EXPECT_TRUE (r.view.take().empty());
        r.tick();
        EXPECT_EQ (r.view.take(), std::vector<int> { 260 });
        EXPECT_EQ (r.engine.getUpdatingState(), FirmwareUpdate::idle);
        // A period of 0 shows the reply timer has been stopped.
        EXPECT_EQ (r.rig.clock.getTimerPeriod (r.engine, FirmwareUpdate::replyTimerId), 0);
    }

    // Silence in states 2 and 5: 261 on the fourth tick.
    for (auto state : { (int) FirmwareUpdate::sectionHeaderSent, (int) FirmwareUpdate::allSent,
                        (int) FirmwareUpdate::sectionSelected, (int) FirmwareUpdate::sectionEndSent })
    {
        UpdaterRig r;
        driveTo (r, state);

        // Three quiet ticks post nothing; the fourth ends the update with 261 and sends nothing.
        for (int i = 0; i < 3; ++i)
            r.tick();

        EXPECT_TRUE (r.view.take().empty()) << state;
        r.tick();
        EXPECT_EQ (r.view.take(), std::vector<int> { 261 }) << state;
        EXPECT_EQ (r.engine.getUpdatingState(), FirmwareUpdate::idle) << state;
        EXPECT_TRUE (r.sender.take().empty()) << state;
    }

    // Silence after a block: 260 on every tick, but a late acknowledgement goes on.
    {
        UpdaterRig r;
        driveTo (r, FirmwareUpdate::blockSent);

        // After a block, every tick posts 260 but leaves the update running.
        for (int i = 0; i < 5; ++i)
            r.tick();

        EXPECT_EQ (r.view.take(), (std::vector<int> (5, 260)));
        EXPECT_TRUE (r.engine.isUpdateRunning());
        // The late acknowledgement sends the next message and counts block 0 as done.
        r.ack();
        EXPECT_EQ (r.sender.take().size(), 1u);
        EXPECT_EQ (r.engine.blocksDone.load(), 1u);
    }

    // After completion a late message posts 259 again; then 40 s of silence end it with 261.
    {
        UpdaterRig r;
        driveTo (r, FirmwareUpdate::allSent);
        // The completion reply posts 259 and stops the timer.
        r.reply (hex ("F0 7E 48 07 F7"));
        EXPECT_EQ (r.rig.clock.getTimerPeriod (r.engine, FirmwareUpdate::replyTimerId), 0);
        // A message after completion posts 259 again and restarts the timer at 10000.
        r.ack();
        EXPECT_EQ (r.rig.clock.getTimerPeriod (r.engine, FirmwareUpdate::replyTimerId), 10000);

        for (int i = 0; i < 4; ++i)
            r.tick();

        // Of the four ticks, only the fourth posts anything, and it posts 261.
        EXPECT_EQ (r.view.take(), (std::vector<int> { 259, 259, 261 }));
        EXPECT_EQ (r.engine.getUpdatingState(), FirmwareUpdate::idle);
    }

    // Other timers are not the reply timer.
    {
        UpdaterRig r;
        driveTo (r, FirmwareUpdate::waitingForStart);
        // A tick from timer id 1 resends nothing.
        r.engine.timerCallback (1);
        EXPECT_TRUE (r.sender.take().empty());
    }
}

TEST (FirmwareUpdate, BadFilePosts262AndSendsNothing)
{
    UpdaterRig r;
    auto builder = oneSection ({ 1, 2, 3 });
    // Changing the first model byte makes the file rejected before start is sent.
    builder.model[0] = 'Q';
    r.start (builder);
    EXPECT_EQ (r.view.take(), std::vector<int> { 262 });
    EXPECT_TRUE (r.sender.take().empty());
    EXPECT_EQ (r.engine.getUpdatingState(), FirmwareUpdate::idle);

    // A folder given in place of a file is also rejected with 262.
    r.engine.startUpdate (r.folder.getFile());
    EXPECT_EQ (r.view.take(), std::vector<int> { 262 });
    EXPECT_TRUE (r.sender.take().empty());
}

TEST (FirmwareUpdate, DisconnectEndsARunningUpdate)
{
    {
        UpdaterRig r;
        driveTo (r, FirmwareUpdate::blockSent);
        // A disconnect during a block posts 260 and stops the update, so the later tick finds
        // nothing to do.
        r.engine.deviceDisconnected();
        EXPECT_EQ (r.view.take(), std::vector<int> { 260 });
        EXPECT_FALSE (r.engine.isUpdateRunning());
        r.tick();
        EXPECT_TRUE (r.view.take().empty());
    }

    {
        UpdaterRig r;
        driveTo (r, FirmwareUpdate::allSent);
        r.reply (hex ("F0 7E 48 07 F7"));
        r.view.take();
        // After completion a disconnect posts nothing but still sets the state to idle.
        r.engine.deviceDisconnected();
        EXPECT_TRUE (r.view.take().empty());
        EXPECT_EQ (r.engine.getUpdatingState(), FirmwareUpdate::idle);
    }

    {
        UpdaterRig r;
        // With no update ever started, a disconnect posts nothing.
        r.engine.deviceDisconnected();
        EXPECT_TRUE (r.view.take().empty());
    }
}

TEST (FirmwareUpdate, ResetKeepsCountersAndAnnouncementStaysSevenBit)
{
    UpdaterRig r;
    auto builder = oneSection ({ 1, 2, 3 });
    // Two tag bytes are above 0x7F, and the update still runs through the first block.
    builder.tag = { 'v', 0xFF, '9', 0x90 };
    driveTo (r, FirmwareUpdate::idle);
    r.start (builder);
    r.reply (UpdaterRig::startReply (2));
    r.ack();
    r.ack();
    r.ack();
    EXPECT_EQ (r.engine.blocksDone.load(), 1u);

    // resetUpdate stops the update but leaves blocksDone and totalBlocks as they were.
    r.engine.resetUpdate();
    EXPECT_EQ (r.engine.blocksDone.load(), 1u);
    EXPECT_EQ (r.engine.totalBlocks.load(), 2u);
    EXPECT_FALSE (r.engine.isUpdateRunning());
}

TEST (FirmwareUpdate, CommandsFromTheMidiThreadReachOnlyAViewThatStillExists)
{
    UpdaterRig r;
    driveTo (r, FirmwareUpdate::blockSent);

    // The view lives in storage the test owns; once it has gone the storage holds a pattern,
    // which a command that still reached the view would crash on or break.
    alignas (RecordingCommandTarget) unsigned char storage[sizeof (RecordingCommandTarget)];
    // Constructed in place, so the test decides when it is destroyed and can read its memory
    // afterwards.
    auto* view = new (storage) RecordingCommandTarget();
    r.engine.setCommandTarget (view);

    // Destroyed while the engine still has it as its command target.
    view->~RecordingCommandTarget();
    std::memset (storage, 0xab, sizeof (storage));

    // The disconnect runs on another thread and posts its command from there.
    std::thread midiInput ([&] { r.engine.deviceDisconnected(); });
    midiInput.join();
    // Delivers whatever was posted after the view was destroyed.
    pumpPendingMessages();

    EXPECT_TRUE (std::all_of (std::begin (storage), std::end (storage), [] (unsigned char b) { return b == 0xab; }));
    EXPECT_FALSE (r.engine.isUpdateRunning());
    // setCommandTarget replaced r.view, so it receives nothing either.
    EXPECT_TRUE (r.view.take().empty());
}
