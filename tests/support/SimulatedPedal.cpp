/*
 * Simulates a pedal on in-process MIDI ports with one worker thread that does all of the pedal's
 * sending and handling. Messages from the program arrive through the output port's receiver, are
 * recorded in received, and are posted as tasks. run() takes the tasks in order and, while none
 * are queued and streaming is on, resends the streamed message. handleFromProgram recognises
 * firmware messages, the register-form state read and enter-update command, and item-form reads
 * and requests; it answers through sendNow unless silent and passes anything else to
 * onOtherMessage. One mutex guards the queue, flags, records and version, and the condition
 * variable wake serves both the worker and waitUntilIdle.
 */
#include "support/SimulatedPedal.h"

#include "link/PacketFraming.h"
#include "support/MessagePump.h"

namespace
{
    // True when the bytes after the leading byte begin with PacketFraming::controlHeader; messages
    // shorter than 8 bytes are rejected before any comparison.
    bool hasControlHeader (const std::vector<juce::uint8>& m)
    {
        return m.size() >= 8 && std::equal (std::begin (PacketFraming::controlHeader),
                                            std::end (PacketFraming::controlHeader), m.begin() + 1);
    }
}

// The ports exist and the receiver is installed before the thread starts; a message that arrives
// earlier waits in tasks, since run() checks its predicate before sleeping.
SimulatedPedal::SimulatedPedal (platform::InProcessMidiPorts& p, const juce::String& name)
    : ports (p)
{
    toPedal = ports.addOutput (name);
    fromPedal = ports.addInput (name);

    // Runs on whichever thread the program sends from. It only copies and records under the lock,
    // and hands the handling to the pedal's thread so replies go out there in arrival order.
    toPedal->setReceiver ([this] (const juce::MidiMessage& message)
    {
        std::vector<juce::uint8> bytes (message.getRawData(), message.getRawData() + message.getRawDataSize());

        {
            const std::lock_guard<std::mutex> sl (lock);
            received.push_back (bytes);
        }

        post ([this, bytes] { handleFromProgram (bytes); });
    });

    thread = std::thread ([this] { run(); });
}

// Order matters: clearing the receiver stops new posts, and quitting then wakes the worker. The
// worker exits at its next wait without running tasks still queued, and only after join are the
// ports removed.
SimulatedPedal::~SimulatedPedal()
{
    toPedal->setReceiver (nullptr);

    {
        const std::lock_guard<std::mutex> sl (lock);
        quitting = true;
    }

    wake.notify_all();

    // The pedal's thread may be delivering into the link, which can wait for the message
    // thread: keep the message loop going until it has finished.
    if (juce::MessageManager::existsAndIsCurrentThread())
        pumpMessagesUntil ([this] { return finished.load(); }, 60000);

    thread.join();
    ports.remove (toPedal);
    ports.remove (fromPedal);
}

//==============================================================================
void SimulatedPedal::unplug()
{
    // onUnplug runs after both ports are gone, on the caller's thread; that is the pedal's thread
    // when the firmware simulation restarts it from a hook.
    ports.remove (toPedal);
    ports.remove (fromPedal);

    if (onUnplug)
        onUnplug();
}

void SimulatedPedal::plugIn()
{
    ports.restore (toPedal, true);
    ports.restore (fromPedal, false);
}

void SimulatedPedal::setVersion (juce::uint8 letter, juce::uint8 major, juce::uint8 minor, juce::uint8 patch)
{
    // Locked because handleFromProgram reads version under the same lock on the pedal's thread.
    const std::lock_guard<std::mutex> sl (lock);
    version[0] = letter;
    version[1] = major;
    version[2] = minor;
    version[3] = patch;
}

//==============================================================================
void SimulatedPedal::sendRaw (const std::vector<juce::uint8>& bytes)
{
    // Posted rather than sent, so raw messages keep their order relative to replies produced on
    // the pedal's thread.
    post ([this, bytes] { sendNow (bytes); });
}

void SimulatedPedal::sendPacket (const std::vector<juce::uint8>& payload, juce::uint8 command)
{
    for (auto& chunk : makeChunks (payload, command))
        sendRaw (chunk);
}

std::vector<std::vector<juce::uint8>> SimulatedPedal::makeChunks (const std::vector<juce::uint8>& payload,
                                                                  juce::uint8 command)
{
    std::vector<std::vector<juce::uint8>> chunks;
    const int total = (int) payload.size();
    int offset = 0;

    // A do-while, so an empty payload still yields one chunk with no data bytes. With
    // maxChunkPayload 183, a 400-byte payload gives chunks at offsets 0, 183 and 366 holding 183,
    // 183 and 34 bytes, each carrying the total of 400.
    do
    {
        const int n = juce::jmin (PacketFraming::maxChunkPayload, total - offset);
        juce::Array<juce::uint8> body;
        PacketFraming::appendChunk (body, PacketFraming::packetHeader, command, total, offset,
                                    payload.data() + offset, n);
        // appendChunk writes only the body; the F0 and F7 framing is added here.
        std::vector<juce::uint8> chunk { 0xF0 };
        chunk.insert (chunk.end(), body.begin(), body.end());
        chunk.push_back (0xF7);
        chunks.push_back (std::move (chunk));
        offset += n;
    }
    while (offset < total);

    return chunks;
}

void SimulatedPedal::startStreaming (const std::vector<juce::uint8>& bytes)
{
    {
        const std::lock_guard<std::mutex> sl (lock);
        // The bytes are copied, and run() copies them again for each round, so a later call
        // replaces the message between sends.
        streamed = bytes;
        streaming = true;
    }

    wake.notify_all();
}

void SimulatedPedal::stopStreaming()
{
    const std::lock_guard<std::mutex> sl (lock);
    // No notify is needed: the worker rereads streaming only when it next waits, and clearing it
    // can only make that wait longer.
    streaming = false;
}

bool SimulatedPedal::waitUntilIdle (int timeoutMilliseconds)
{
    std::unique_lock<std::mutex> sl (lock);
    // Unlike isIdle(), this ignores streaming, so a streaming pedal counts as idle once its queue
    // is empty and no task runs. The wake-up comes from run() clearing busy.
    return wake.wait_for (sl, std::chrono::milliseconds (timeoutMilliseconds),
                          [this] { return tasks.empty() && ! busy; });
}

bool SimulatedPedal::isIdle() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return tasks.empty() && ! busy && ! streaming;
}

std::vector<std::vector<juce::uint8>> SimulatedPedal::getReceived() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return received;
}

void SimulatedPedal::clearReceived()
{
    const std::lock_guard<std::mutex> sl (lock);
    received.clear();
}

//==============================================================================
void SimulatedPedal::post (std::function<void()> task)
{
    {
        const std::lock_guard<std::mutex> sl (lock);
        tasks.push_back (std::move (task));
    }

    wake.notify_all();
}

void SimulatedPedal::run()
{
    // Quitting goes before tasks and tasks before streaming, so a steady stream never delays
    // queued handling.
    for (;;)
    {
        std::function<void()> task;
        std::vector<juce::uint8> stream;

        {
            std::unique_lock<std::mutex> sl (lock);
            // Clearing busy and notifying before sleeping is the moment waitUntilIdle() can
            // return. busy is set again while the lock is still held, so no idle check sees an
            // empty queue while a task is about to run.
            busy = false;
            wake.notify_all();
            wake.wait (sl, [this] { return quitting || streaming || ! tasks.empty(); });

            if (quitting)
            {
                finished = true;
                return;
            }

            busy = true;

            if (! tasks.empty())
            {
                task = std::move (tasks.front());
                tasks.pop_front();
            }
            else
            {
                // The streamed message is copied under the lock and sent after it is released, so
                // startStreaming() never waits on a send.
                stream = streamed;
            }
        }

        if (task)
            task();
        else
            sendNow (stream);
    }
}

void SimulatedPedal::sendNow (const std::vector<juce::uint8>& bytes)
{
    // Empty messages are dropped, which covers an empty streamed message and sendRaw with no
    // bytes.
    if (bytes.empty())
        return;

    fromPedal->send (juce::MidiMessage (bytes.data(), (int) bytes.size(), 0.0));
}

void SimulatedPedal::replyItem (int type, const std::vector<juce::uint8>& value)
{
    // The item payload holds the type and then the value length, each as two bytes with the low
    // byte first, followed by the value. replyItem (0x2001, {1, 0}) gives 01 20 02 00 01 00 in one
    // chunk with makeChunks' default command.
    std::vector<juce::uint8> payload { (juce::uint8) (type & 0xFF), (juce::uint8) (type >> 8),
                                       (juce::uint8) (value.size() & 0xFF), (juce::uint8) (value.size() >> 8) };
    payload.insert (payload.end(), value.begin(), value.end());

    // Sent directly, because replyItem is only called while handling, which is already on the
    // pedal's thread.
    for (auto& chunk : makeChunks (payload))
        sendNow (chunk);
}

void SimulatedPedal::handleFromProgram (const std::vector<juce::uint8>& m)
{
    // Read once, so a message is answered wholly or not at all; silent only suppresses replies,
    // while recording, counters and hooks still run.
    const auto answer = ! silent.load();

    if (m.size() >= 3 && m[0] == 0xF0 && m[1] == 0x7E && m[2] == 0x48)
    {
        // Forwarded whatever silent is; the firmware side checks silent itself before replying.
        if (onFirmwareMessage)
            onFirmwareMessage (juce::MemoryBlock (m.data(), m.size()));
        return;
    }

    // Register form: the state read and the jump into update mode.
    if (m.size() == 14 && hasControlHeader (m))
    {
        if (m[8] == 0x11 && m[9] == 0x12 && m[10] == 0 && m[11] == 0 && m[12] == 0)
        {
            // The reply repeats the request's five register bytes and appends the current mode.
            if (answer)
                sendNow ({ 0xF0, 0x21, 0x25, 0x7E, 0x57, 0x51, 0x2D, 0x35, 0x11, 0x12, 0x00, 0x00, 0x00,
                           (juce::uint8) mode.load(), 0xF7 });
            return;
        }

        if (m[8] == 0x12 && m[9] == 0x12 && m[10] == 0x00 && m[11] == 0x20 && m[12] == 0x00)
        {
            // This is the second half of the enter-update pair. std::exchange consumes the flag,
            // so it counts once after each first half and is ignored without one. Only this method
            // touches enterUpdateFirstSeen, on the pedal's thread.
            if (std::exchange (enterUpdateFirstSeen, false))
            {
                ++enterUpdates;

                if (onEnterUpdate)
                    onEnterUpdate();
            }
            return;
        }
    }

    // Item form, with either header: one item header {type, length} as eight nibble bytes.
    if (m.size() == 22 && m[9] == 4 && m[10] == 0)
    {
        // Each byte arrives as two nibble bytes, high first, from index 13, and the type is
        // little-endian. For example, bytes 13 to 16 holding 0, 1, 2, 0 give 0x01 and 0x20, so the
        // type is 0x2001. The size check of 22 keeps index 20 in range.
        const auto byteAt = [&m] (int i) { return (int) ((m[(size_t) (13 + 2 * i)] << 4) | m[(size_t) (14 + 2 * i)]); };
        const int type = byteAt (0) | (byteAt (1) << 8);

        if (m[8] == 0x11 && type == 0x2001)
        {
            // With answersStateItem cleared, the read goes unanswered but still returns here, so
            // it never reaches onOtherMessage.
            if (answer && answersStateItem)
                replyItem (0x2001, { (juce::uint8) mode.load(), 0 });
            return;
        }

        if (m[8] == 0x11 && (type == 0x200A || type == 0x2002))
        {
            std::vector<juce::uint8> value;

            {
                const std::lock_guard<std::mutex> sl (lock);
                // Copied under the lock so that setVersion from another thread cannot change the
                // bytes halfway through.
                value.assign (version, version + 4);
            }

            if (answer)
                replyItem (type, value);
            return;
        }

        if (m[8] == 0x12 && type == 0x200B)
        {
            // The value travels in the high-nibble position of the length's low byte.
            const int value = m[17];
            // Recorded whatever silent is; a storage-mode request never gets a reply.
            lastStorageValue = value;
            ++storageRequests;

            if (onStorageModeRequest)
                onStorageModeRequest (value);
            return;
        }

        if (m[8] == 0x12 && type == 0x2000 && hasControlHeader (m))
        {
            // First half of the pair: it only arms the flag, and nothing happens until the
            // register-form command follows.
            enterUpdateFirstSeen = true;
            return;
        }
    }

    // Reached by every message that no form above matched, including item-form messages with other
    // types.
    if (onOtherMessage)
        onOtherMessage (juce::MemoryBlock (m.data(), m.size()));
}
