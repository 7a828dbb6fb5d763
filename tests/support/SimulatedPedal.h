#pragma once

#include "platform/InProcessMidiPorts.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

/**
    A pedal on the in-process MIDI ports, answering the way the link expects the pedal's
    firmware to: both state queries (mode 1 normal, 0 update), the version reads (items 0x200A
    and 0x2002), the storage-mode request and the enter-update pair. It can vanish and
    reappear, stay silent, and send anything on command, malformed or truncated SysEx included.

    Everything it sends goes out on its own thread, which is then the link's MIDI input thread;
    what the program sends reaches it on the sending thread and is handled on its own thread
    in arrival order. The hooks run on its thread too; later work (storage volume, firmware
    exchange) hangs its behaviour on them.
*/
class SimulatedPedal
{
public:
    /** Lists an output and an input named after the pedal ("Quorvel" unless given). */
    explicit SimulatedPedal (platform::InProcessMidiPorts& ports, const juce::String& name = "Quorvel");
    ~SimulatedPedal();

    //==============================================================================
    /** Takes both ports off the lists (as when the cable is pulled). */
    void unplug();

    /** Puts both ports back on the lists. */
    void plugIn();

    /** 1 normal operation, 0 firmware-update mode. */
    std::atomic<int> mode { 1 };

    /** While set, nothing is answered (requests are still recorded and hooks still run). */
    std::atomic<bool> silent { false };

    /** Cleared: the state is answered only in the register form, the item read goes unanswered. */
    std::atomic<bool> answersStateItem { true };

    /** The value bytes of the version item: letter (non-zero V), then the three numbers. */
    void setVersion (juce::uint8 letter, juce::uint8 major, juce::uint8 minor, juce::uint8 patch);

    //==============================================================================
    /** Called with the value of each storage-mode request. */
    std::function<void (int value)> onStorageModeRequest;

    /** Called by unplug(), on the calling thread (the pedal's storage goes with its cable). */
    std::function<void()> onUnplug;

    /** Called when the second enter-update command arrives after the first. */
    std::function<void()> onEnterUpdate;

    /** Called with each firmware-update message (F0 7E 48 ... F7). */
    std::function<void (const juce::MemoryBlock& message)> onFirmwareMessage;

    /** Called with every message the pedal does not know; return true to mark it handled. */
    std::function<bool (const juce::MemoryBlock& message)> onOtherMessage;

    //==============================================================================
    /** Sends the bytes as one message, exactly as given (no F0/F7 added). */
    void sendRaw (const std::vector<juce::uint8>& bytes);

    /** Sends a message of items, chunked the way the pedal does (packet header, 183 payload
        bytes per chunk). */
    void sendPacket (const std::vector<juce::uint8>& payload, juce::uint8 command = 0x12);

    /** The chunks (complete, F0 to F7) for a payload. */
    static std::vector<std::vector<juce::uint8>> makeChunks (const std::vector<juce::uint8>& payload,
                                                              juce::uint8 command = 0x12);

    /** Keeps sending the message over and over until stopStreaming(). */
    void startStreaming (const std::vector<juce::uint8>& bytes);
    void stopStreaming();

    /** True when everything received and queued has been handled and sent. */
    bool isIdle() const;

    /** Waits until everything received and queued has been handled and sent. Its thread may
        need the message loop to deliver: on the message thread use isIdle() with the loop
        running. */
    bool waitUntilIdle (int timeoutMilliseconds = 60000);

    //==============================================================================
    /** Every message received from the program so far, in order. */
    std::vector<std::vector<juce::uint8>> getReceived() const;
    void clearReceived();

    /** Number of storage-mode requests and enter-update pairs seen. */
    std::atomic<int> storageRequests { 0 }, enterUpdates { 0 };

    /** The value of the last storage-mode request, -1 before the first. */
    std::atomic<int> lastStorageValue { -1 };

private:
    void run();
    void handleFromProgram (const std::vector<juce::uint8>& message);
    void post (std::function<void()> task);
    void sendNow (const std::vector<juce::uint8>& bytes);
    void replyItem (int type, const std::vector<juce::uint8>& value);

    platform::InProcessMidiPorts& ports;
    std::shared_ptr<platform::InProcessMidiPorts::Device> toPedal, fromPedal;

    mutable std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    std::vector<std::vector<juce::uint8>> received;
    std::vector<juce::uint8> streamed;
    bool streaming = false, busy = false, quitting = false;
    bool enterUpdateFirstSeen = false;
    juce::uint8 version[4] { 1, 1, 2, 3 };
    std::atomic<bool> finished { false };
    std::thread thread;
};
