#pragma once

#include "support/SimulatedPedal.h"

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

/**
    The pedal's side of the firmware update, hung on a SimulatedPedal's hooks.

    The enter-update pair makes the pedal restart in update mode (its ports leave the lists
    and return, and it answers the state query with 0). In update mode it answers the start
    with a 39-byte start reply carrying its block size; the version announcement gets no
    answer; the section select, each section header, each data block (index, 2 x block size
    nibbles and checksum checked) and each section end get an acknowledgement F0 7E 48 03 7F F7
    or the refusal F0 7E 48 03 7E F7; "all sent" gets the status messages asked for and then
    the completion F0 7E 48 07 ... F7; the finish makes it restart in normal mode with the
    announced version.

    It rebuilds every section it is sent (one per section header, in arrival order) for
    comparison with the file, and records the section selects.

    Faults are scripted by number: firmware messages received are counted from 1, blocks by
    the order in which the pedal first accepts them, from 0 over the whole transfer.
*/
class SimulatedPedalFirmware
{
public:
    using Bytes = std::vector<juce::uint8>;

    explicit SimulatedPedalFirmware (SimulatedPedal& pedal);
    ~SimulatedPedalFirmware();

    /** A section as the pedal rebuilt it. */
    struct ReceivedSection
    {
        juce::uint32 size = 0, blockCount = 0, blocksReceived = 0;
        Bytes data;
        bool ended = false;
    };

    //==============================================================================
    /** Data bytes per block, sent in the start reply (0 is sent as it is). */
    std::atomic<int> blockSize { 64 };

    /** Status messages (F0 7E 48 03 ... F7) sent before the completion. */
    std::atomic<int> statusMessages { 0 };

    /** The start is refused this many times before it is answered. */
    std::atomic<int> refuseStartTimes { 0 };

    /** Block number refusedBlock is refused this many times before it is accepted. */
    std::atomic<int> refusedBlock { -1 }, refuseBlockTimes { 0 };

    /** From firmware message number silentAfter + 1 on, nothing is answered (0: never). */
    std::atomic<int> silentAfter { 0 };

    /** Firmware message number abortAt is answered with the abort F0 7E 48 06 F7 (0: never). */
    std::atomic<int> abortAt { 0 };

    /** At firmware message number unplugAt the pedal's ports vanish for good (0: never). */
    std::atomic<int> unplugAt { 0 };

    /** Firmware message number replaceAt is answered with replacement instead (0: never). */
    std::atomic<int> replaceAt { 0 };
    void setReplacement (const Bytes& message);

    /** Whether the finish restarts the pedal in normal mode (with the announced version). */
    std::atomic<bool> restartAfterFinish { true };

    //==============================================================================
    /** The sections rebuilt so far, in the order of their headers. */
    std::vector<ReceivedSection> getSections() const;

    /** The sections named by the selects, in order. */
    std::vector<int> getSelects() const;

    /** The announcements received (the four bytes t d1 d2 d3 each). */
    std::vector<Bytes> getAnnouncements() const;

    /** Firmware messages received so far. */
    std::atomic<int> messagesReceived { 0 };

    /** Data blocks received (resends included), refusals sent, finishes received. */
    std::atomic<int> blocksReceived { 0 }, refusalsSent { 0 }, finishes { 0 };

    /** Set once the pedal has restarted in normal mode after a finish. */
    std::atomic<bool> restartedNormal { false };

private:
    void handle (const juce::MemoryBlock& message);
    void reply (const Bytes& message);
    void restart (int newMode);
    bool handleBlock (const juce::uint8* m, size_t n);

    SimulatedPedal& pedal;
    mutable std::mutex lock;
    std::vector<ReceivedSection> sections;
    std::vector<int> selects;
    std::vector<Bytes> announcements;
    Bytes replacement;
    int startsRefused = 0, refusalsOfBlock = 0, acceptedBlocks = 0;
    juce::uint8 newVersion[4] { 1, 1, 2, 3 };
};
