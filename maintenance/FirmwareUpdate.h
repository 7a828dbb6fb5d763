#pragma once

#include "link/DataListener.h"
#include "link/UpdateUIListener.h"
#include "maintenance/FirmwareFileHeader.h"
#include "ui/ParentComponet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <vector>

/**
    Sends a firmware file to the pedal while the pedal runs in its update mode.

    The pedal is told that an update begins, then each non-empty section goes out as a header
    and numbered data blocks, each of which the pedal acknowledges, and the transfer is closed.
    Progress and outcome go to the connected view as command messages:
    241 a block was sent (read blocksDone and totalBlocks), 259 finished, 260 failed,
    261 timed out, 262 the file is not a firmware file for this pedal.

    The pedal's replies arrive on the MIDI input thread; the reply timer and the connected
    view's calls run on the message thread. One lock of the updater serialises them; the two
    block counters are atomic so that the view can read them at any time.

    The file operations (reading the header, checking, nibbles) are static and need no
    updater.
*/
class FirmwareUpdate : public ParentComponet,
                       public juce::MultiTimer,
                       public UpdateUIListener
{
public:
    /** A section as the exchange sends it: one value 0..15 per byte, high nibble first. */
    using NibbleArray = std::vector<juce::uint8>;

    /** Command messages posted to the connected view. */
    enum Command
    {
        blockSentCommand = 241,
        finishedCommand = 259,
        failedCommand = 260,
        timedOutCommand = 261,
        badFileCommand = 262
    };

    /** The states of updatingState. */
    enum State
    {
        waitingForStart = 0,
        sectionSelected = 1,
        sectionHeaderSent = 2,
        blockSent = 3,
        sectionEndSent = 4,
        allSent = 5,
        finished = 7,
        idle = 8
    };

    /** The reply timer's id and period. */
    static constexpr int replyTimerId = 2;
    static constexpr int replyTimeoutMilliseconds = 10000;

    /** A start reply: F0 7E 48 01, two 16-byte texts, the two block-size bytes, F7. */
    static constexpr int startReplyLength = 39;

    /** Hooks itself to the link's hub (creating the link when needed) and goes idle. */
    FirmwareUpdate();

    /** Leaves the hub (waiting for a delivery in progress to end) and stops the timer. */
    ~FirmwareUpdate() override;

    //==============================================================================
    /** Back to idle: stops the reply timer, forgets the sections and the counters of the
        exchange. totalBlocks, blocksDone and the header stay as they were. */
    void resetUpdate();

    /** Reads and checks the file; posts 262 when it is not a firmware file for this pedal,
        otherwise cuts its sections, sends the start message and starts the reply timer. */
    void startUpdate (const juce::File& file);

    /** Where the command messages go; null posts nothing. Message thread: the target is held
        through a SafePointer made here, and each command reaches it on the message thread
        only while it still exists. */
    void setCommandTarget (juce::Component* target);

    //==============================================================================
    /** True from startUpdate until the update finishes or fails (states 0 to 5). */
    bool isUpdateRunning() const noexcept;

    /** True once the pedal reported completion (state 7). */
    bool hasFinished() const noexcept;

    /** blocksDone / totalBlocks, 0 while totalBlocks is 0. */
    double getProgress() const noexcept;

    /** The state of the exchange (State). */
    int getUpdatingState() const noexcept   { return (int) updatingState.load(); }

    //==============================================================================
    /** One message from the pedal (F0 7E 48 ... F7). MIDI input thread. */
    void updateMessage (int length, const juce::uint8* bytes) override;

    /** The pedal's ports closed: a running update has failed. */
    void deviceDisconnected() override;

    /** The reply timer. */
    void timerCallback (int timerID) override;

    //==============================================================================
    /** Reads the header and version tag. Missing bytes read as 0; returns false when the file
        cannot be opened or holds less than the header and tag. */
    static bool readFirmwareHeader (FirmwareFileHeader& header, const juce::File& file);

    /** The same, from bytes in memory. */
    static bool readFirmwareHeader (FirmwareFileHeader& header, const void* data, size_t size);

    /** True when the file is a firmware file for this pedal: its model, magic and checksum
        match, its body and every non-empty section lie within the file, and the file is no
        larger than they need (FirmwareFileHeader::fitsFileSize). The header is read first and
        the size judged from it; the sum is then read in pieces, never the whole file at once.
        A file that cannot be read, or memory that runs out, gives false. */
    static bool checkFirmwareFile (const juce::File& file);

    /** The same, for a file's bytes in memory; also hands back the parsed header. */
    static bool checkFirmwareData (const void* data, size_t size, FirmwareFileHeader& header);

    /** Reads the file whole into bytes when its header says that its size fits
        (FirmwareFileHeader::fitsFileSize); false, with nothing read past the header, when it
        does not, or when the file cannot be read or memory runs out. */
    static bool loadFirmwareFile (const juce::File& file, juce::MemoryBlock& bytes);

    /** Clears the array and appends b >> 4, then b & 0x0F, for each byte. */
    static void toNibbles (NibbleArray& nibbles, const juce::uint8* bytes, size_t count);

    /** The four sections of checked file bytes as nibble arrays, in send order. */
    static void cutSections (std::array<NibbleArray, 4>& sections, const FirmwareFileHeader& header,
                             const void* data, size_t size);

    //==============================================================================
    /** Blocks of the running update acknowledged so far, over all sections. */
    std::atomic<juce::uint32> blocksDone { 0 };

    /** Blocks of all four sections together; 1 until a start reply sets it. */
    std::atomic<juce::uint32> totalBlocks { 1 };

private:
    //==============================================================================
    void resetLocked();
    void fail();

    // One handler per state of the exchange, for the pedal's reply to what that state sent.
    void handleStartReply (int length, const juce::uint8* bytes);
    void handleSectionSelectReply (int length, const juce::uint8* bytes);
    void handleSectionHeaderReply (int length, const juce::uint8* bytes);
    void handleBlockReply (int length, const juce::uint8* bytes);
    void handleSectionEndReply (int length, const juce::uint8* bytes);
    void handleAllSentReply (int length, const juce::uint8* bytes);
    void send (std::initializer_list<juce::uint8> bytes);
    void send (const juce::uint8* bytes, int length);
    void sendStart();
    void post (int command);
    void startReplyTimer();
    void stopReplyTimer();

    void announceVersion();
    void sendSectionSelect();
    void sendSectionHeader (juce::uint32 size, juce::uint32 blockCount, const juce::Array<DataListener*>& listeners);
    void sendBlock (const NibbleArray& nibbles, size_t nibbleCount, int size, juce::uint32 index,
                    const juce::Array<DataListener*>& listeners);
    void sendNextBlock();
    void sendNextSectionHeader();
    void sendFinish();

    bool acceptStartReply (int length, const juce::uint8* bytes);
    int sectionSlot() const noexcept;

    //==============================================================================
    juce::uint16 blockSize = 0;
    juce::uint32 blockIndex = 0;
    juce::uint32 blockCounts[4] {};
    juce::uint32 section = 0;
    std::atomic<juce::uint32> updatingState { idle };
    juce::Component::SafePointer<juce::Component> connectedView;
    int silenceCount = 0;
    int startResends = 0;
    std::array<NibbleArray, 4> sectionNibbles;
    FirmwareFileHeader header;

    juce::CriticalSection updaterLock;
    std::vector<juce::uint8> message;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareUpdate)
};
