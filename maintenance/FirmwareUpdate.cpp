#include "maintenance/FirmwareUpdate.h"

#include "core/AppConstants.h"
#include "link/FirmwareManager.h"
#include "link/LinkClock.h"
#include "link/MIDIManager.h"

#include <cstdio>

namespace
{
    constexpr juce::uint8 ack = 0x7F, refusal = 0x7E;
    constexpr juce::uint32 allSectionsSent = 0x11;

    // The byte at i, or -1 when the message is too short to have it: nothing the pedal sends
    // is read beyond its end.
    int byteAt (const juce::uint8* bytes, int length, int i) noexcept
    {
        return i < length ? (int) bytes[i] : -1;
    }

    bool isAcknowledgement (const juce::uint8* bytes, int length) noexcept
    {
        return byteAt (bytes, length, 4) == ack;
    }

    bool isAbort (const juce::uint8* bytes, int length) noexcept
    {
        return length == 5 && bytes[0] == 0xF0 && bytes[1] == 0x7E && bytes[2] == 0x48
            && bytes[3] == 0x06 && bytes[4] == 0xF7;
    }

    void appendNibbles (std::vector<juce::uint8>& out, juce::uint32 value)
    {
        for (int shift = 28; shift >= 0; shift -= 4)
            out.push_back ((juce::uint8) ((value >> shift) & 0x0F));
    }
}

//==============================================================================
FirmwareUpdate::FirmwareUpdate()
{
    auto* hub = FirmwareManager::getInstance();
    addDataListener (hub);
    hub->uiListeners.add (this);
    resetUpdate();
}

FirmwareUpdate::~FirmwareUpdate()
{
    // Leaving the hub waits for a delivery in progress, which may need the updater's lock:
    // it is done before the lock is taken.
    if (auto* hub = FirmwareManager::getInstanceWithoutCreating())
        hub->uiListeners.remove (this);

    const juce::ScopedLock sl (updaterLock);
    stopReplyTimer();
    dataListenerList.clear();
}

//==============================================================================
void FirmwareUpdate::resetUpdate()
{
    const juce::ScopedLock sl (updaterLock);
    resetLocked();
}

void FirmwareUpdate::resetLocked()
{
    stopReplyTimer();
    section = 0;
    updatingState = idle;

    for (auto& nibbles : sectionNibbles)
        NibbleArray().swap (nibbles);

    blockSize = 0;
    silenceCount = 0;
    startResends = 0;
    blockIndex = 0;

    for (auto& count : blockCounts)
        count = 0;
}

void FirmwareUpdate::startUpdate (const juce::File& file)
{
    const juce::ScopedLock sl (updaterLock);

    // One read: the bytes that were checked are the bytes that are sent. The file's size is
    // judged from its header before it is read; memory that runs out (the nibbles take twice
    // the sections' size) refuses the file like any other that cannot be sent.
    try
    {
        juce::MemoryBlock bytes;

        if (! (loadFirmwareFile (file, bytes) && checkFirmwareData (bytes.getData(), bytes.getSize(), header)))
        {
            post (badFileCommand);
            return;
        }

        cutSections (sectionNibbles, header, bytes.getData(), bytes.getSize());
    }
    catch (const std::bad_alloc&)
    {
        resetLocked();
        post (badFileCommand);
        return;
    }

    section = 0;
    updatingState = waitingForStart;
    sendStart();
    silenceCount = 0;
    startReplyTimer();
}

void FirmwareUpdate::setCommandTarget (juce::Component* target)
{
    const juce::ScopedLock sl (updaterLock);
    connectedView = target;
}

bool FirmwareUpdate::isUpdateRunning() const noexcept
{
    return updatingState.load() <= allSent;
}

bool FirmwareUpdate::hasFinished() const noexcept
{
    return updatingState.load() == finished;
}

double FirmwareUpdate::getProgress() const noexcept
{
    const auto total = totalBlocks.load();
    return total == 0 ? 0.0 : juce::jlimit (0.0, 1.0, (double) blocksDone.load() / (double) total);
}

//==============================================================================
void FirmwareUpdate::updateMessage (int length, const juce::uint8* bytes)
{
    if (bytes == nullptr || length <= 0)
        return;

    const juce::ScopedLock sl (updaterLock);
    const auto state = updatingState.load();

    startReplyTimer();

    if (state != blockSent)
        silenceCount = 0;

    // A diagnostic line per reply; not flushed each time: thousands come in one update.
    std::printf ("updatingState:%d\n", (int) state);

    if (isAbort (bytes, length))
    {
        fail();
        return;
    }

    switch (state)
    {
        case waitingForStart:    handleStartReply (length, bytes); break;
        case sectionSelected:    handleSectionSelectReply (length, bytes); break;
        case sectionHeaderSent:  handleSectionHeaderReply (length, bytes); break;
        case blockSent:          handleBlockReply (length, bytes); break;
        case sectionEndSent:     handleSectionEndReply (length, bytes); break;
        case allSent:            handleAllSentReply (length, bytes); break;
        case finished:           post (finishedCommand); break;
        default:                 break;
    }
}

void FirmwareUpdate::fail()
{
    resetLocked();
    post (failedCommand);
}

void FirmwareUpdate::handleStartReply (int length, const juce::uint8* bytes)
{
    if (! acceptStartReply (length, bytes))
        return fail();

    announceVersion();
    sendSectionSelect();
    updatingState = sectionSelected;
}

void FirmwareUpdate::handleSectionSelectReply (int length, const juce::uint8* bytes)
{
    // A reply too short to say whether it refuses is taken as a refusal: the transfer never
    // goes on from an answer it cannot read.
    if (length < 5 || bytes[4] == refusal)
        return fail();

    blockIndex = 0;
    sendNextSectionHeader();
}

void FirmwareUpdate::handleSectionHeaderReply (int length, const juce::uint8* bytes)
{
    if (! isAcknowledgement (bytes, length))
        return fail();

    sendNextBlock();
    post (blockSentCommand);
}

void FirmwareUpdate::handleBlockReply (int length, const juce::uint8* bytes)
{
    if (silenceCount >= 3)
        return fail();

    if (isAcknowledgement (bytes, length))
    {
        ++blockIndex;
        silenceCount = 0;

        juce::uint32 done = blockIndex;
        for (int i = 0; i < sectionSlot(); ++i)
            done += blockCounts[i];

        blocksDone = done;
    }
    else
    {
        ++silenceCount;
    }

    // An acknowledgement moves on to the next block; anything else sends this one again.
    sendNextBlock();
    post (blockSentCommand);
}

void FirmwareUpdate::handleSectionEndReply (int length, const juce::uint8* bytes)
{
    if (! isAcknowledgement (bytes, length))
        return fail();

    if (section != allSectionsSent)
    {
        announceVersion();
        sendSectionSelect();
        updatingState = sectionSelected;
        return;
    }

    silenceCount = 0;
    send ({ 0x7E, 0x48, 0x07 });
    updatingState = allSent;
}

void FirmwareUpdate::handleAllSentReply (int length, const juce::uint8* bytes)
{
    const auto kind = byteAt (bytes, length, 3);

    if (kind == 0x07)
    {
        stopReplyTimer();
        sendFinish();
        post (finishedCommand);
        updatingState = finished;
    }
    else if (kind != 0x03)
    {
        fail();
    }
}

void FirmwareUpdate::deviceDisconnected()
{
    const juce::ScopedLock sl (updaterLock);
    const auto state = updatingState.load();

    // Nothing more can reach the pedal: a running update has failed. After completion the
    // pedal restarts in normal mode, which is expected.
    if (state <= allSent)
    {
        fail();
    }
    else if (state == finished)
    {
        resetLocked();
    }
}

void FirmwareUpdate::timerCallback (int timerID)
{
    if (timerID != replyTimerId)
        return;

    const juce::ScopedLock sl (updaterLock);

    switch (updatingState.load())
    {
        case idle:
            break;

        case waitingForStart:
            if (startResends < 3)
            {
                sendStart();
                ++startResends;
            }
            else
            {
                fail();
            }
            break;

        case blockSent:
            // Silence after a block is reported but not given up on: a late acknowledgement
            // still continues the transfer.
            post (failedCommand);
            break;

        default:
            if (silenceCount < 3)
            {
                ++silenceCount;
            }
            else
            {
                stopReplyTimer();
                post (timedOutCommand);
                resetLocked();
            }
            break;
    }
}

//==============================================================================
bool FirmwareUpdate::acceptStartReply (int length, const juce::uint8* bytes)
{
    if (! (length > 38 || byteAt (bytes, length, 3) == 0x01))
        return false;

    // The reply holds both block-size bytes and its closing F7 after them (39 bytes): a shorter
    // one would have its F7 read as block-size data. A block holds at least one byte.
    if (length < startReplyLength)
        return false;

    const auto size = (juce::uint16) ((bytes[36] << 4) | bytes[37]);

    if (size == 0)
        return false;

    blockSize = size;
    juce::uint32 total = 0;

    for (size_t i = 0; i < 4; ++i)
    {
        const auto perBlock = (size_t) blockSize * 2;
        blockCounts[i] = (juce::uint32) ((sectionNibbles[i].size() + perBlock - 1) / perBlock);
        total += blockCounts[i];
    }

    totalBlocks = total;
    blocksDone = 0;
    return true;
}

int FirmwareUpdate::sectionSlot() const noexcept
{
    switch (section)
    {
        case 0x00: return 0;
        case 0x01: return 1;
        case 0x02: return 2;
        case 0x10: return 3;
        default:   return 4;
    }
}

void FirmwareUpdate::post (int command)
{
    // Replies arrive on the MIDI input thread: the view's own postCommandMessage would take its
    // weak reference there. The pointer made on the message thread is copied instead (under the
    // updater's lock, like every post) and read only on the message thread.
    juce::MessageManager::callAsync ([target = connectedView, command]
    {
        if (auto* view = target.getComponent())
            view->handleCommandMessage (command);
    });
}

void FirmwareUpdate::startReplyTimer()
{
    getLinkClock().startMultiTimer (*this, replyTimerId, replyTimeoutMilliseconds);
}

void FirmwareUpdate::stopReplyTimer()
{
    getLinkClock().stopMultiTimer (*this, replyTimerId);
}

void FirmwareUpdate::send (std::initializer_list<juce::uint8> bytes)
{
    send (bytes.begin(), (int) bytes.size());
}

void FirmwareUpdate::send (const juce::uint8* bytes, int length)
{
    for (auto* listener : dataListenerList)
        listener->rawMessage (length, bytes, 1);
}

void FirmwareUpdate::sendStart()
{
    send (UPDATE_MSG_START.data(), (int) UPDATE_MSG_START.size());
}

//==============================================================================
void FirmwareUpdate::announceVersion()
{
    // Tags that are not digits or letters can give values above 0x7F, which would end the
    // SysEx message early: every data byte is kept to 7 bits.
    const juce::uint8 announcement[]
    {
        0xF0, 0x7E, 0x48, 0x0B, 0x01,
        (juce::uint8) ((header.type == 3 ? 0x56 : 0x42) & 0x7F),
        (juce::uint8) (((header.version >> 8) + 0x30) & 0x7F),
        (juce::uint8) (((header.version & 0xFF) + 0x30) & 0x7F),
        (juce::uint8) ((header.getPatch() + 0x30) & 0x7F),
        0xF7
    };

    if (auto* manager = MIDIManager::getInstanceWithoutCreating())
        manager->sendGated (juce::MidiMessage (announcement, (int) sizeof (announcement), 0.0));

    getLinkClock().pause (30);
}

void FirmwareUpdate::sendSectionSelect()
{
    send ({ 0x7E, 0x48, 0x7F, (juce::uint8) section });
}

void FirmwareUpdate::sendSectionHeader (juce::uint32 size, juce::uint32 blockCount,
                                        const juce::Array<DataListener*>& listeners)
{
    message.assign ({ 0x7E, 0x48, 0x02 });
    appendNibbles (message, size);
    appendNibbles (message, blockCount);

    for (auto* listener : listeners)
        listener->rawMessage ((int) message.size(), message.data(), 1);
}

void FirmwareUpdate::sendBlock (const NibbleArray& nibbles, size_t nibbleCount, int size, juce::uint32 index,
                                const juce::Array<DataListener*>& listeners)
{
    const auto perBlock = (size_t) size * 2;
    const auto start = perBlock * index;

    message.assign ({ 0x7E, 0x48, 0x04, (juce::uint8) (index & 0x7F) });
    juce::uint8 sum = 0;

    for (size_t i = 0; i < perBlock; ++i)
    {
        const auto n = start + i < nibbleCount ? nibbles[start + i] : (juce::uint8) 0x0F;
        message.push_back (n);
        sum = (juce::uint8) (sum + n);
    }

    message.push_back ((juce::uint8) (sum >> 4));
    message.push_back ((juce::uint8) (sum & 0x0F));

    for (auto* listener : listeners)
        listener->rawMessage ((int) message.size(), message.data(), 1);
}

void FirmwareUpdate::sendNextBlock()
{
    updatingState = blockSent;
    const auto slot = sectionSlot();

    if (slot < 4 && blockIndex < blockCounts[slot])
    {
        const auto& nibbles = sectionNibbles[(size_t) slot];
        sendBlock (nibbles, nibbles.size(), blockSize, blockIndex, dataListenerList);
        return;
    }

    blockIndex = 0;
    section = slot < 3 ? (juce::uint32) FirmwareFileHeader::sectionIds[slot + 1] : allSectionsSent;
    updatingState = sectionEndSent;
    send ({ 0x7E, 0x48, 0x05, 0x7B });
}

void FirmwareUpdate::sendNextSectionHeader()
{
    for (auto slot = sectionSlot(); slot < 4; ++slot)
    {
        if (blockCounts[slot] > 0)
        {
            section = (juce::uint32) FirmwareFileHeader::sectionIds[slot];
            sendSectionHeader (header.sections[slot].size, blockCounts[slot], dataListenerList);
            updatingState = sectionHeaderSent;
            return;
        }
    }

    section = allSectionsSent;
    updatingState = sectionEndSent;
    send ({ 0x7E, 0x48, 0x05, 0x7B });
}

void FirmwareUpdate::sendFinish()
{
    send ({ 0x7E, 0x48, 0x09 });
}
