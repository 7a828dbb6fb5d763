#pragma once

#include "link/DataListener.h"
#include "maintenance/FirmwareUpdate.h"
#include "support/BytesOf.h"
#include "support/FirmwareFileBuilder.h"
#include "support/LinkTestRig.h"
#include "support/MessagePump.h"
#include "support/TemporaryFolder.h"

#include <mutex>
#include <vector>

/** Hex text to bytes: "7E 48 01". */
inline Bytes hex (const char* text)
{
    Bytes out;

    for (auto& token : juce::StringArray::fromTokens (text, " ", ""))
        if (token.isNotEmpty())
            out.push_back ((juce::uint8) token.getHexValue32());

    return out;
}

/** Writes down every message the updater hands on toward the pedal. */
class RecordingSender : public DataListener
{
public:
    void rawMessage (int length, const juce::uint8* bytes, int direction) override
    {
        const std::lock_guard<std::mutex> sl (lock);
        if (direction == 1)
            sent.emplace_back (bytes, bytes + length);
    }

    std::vector<Bytes> take()
    {
        const std::lock_guard<std::mutex> sl (lock);
        return std::exchange (sent, {});
    }

private:
    std::mutex lock;
    std::vector<Bytes> sent;
};

/** Writes down the command messages it is posted. */
class RecordingCommandTarget : public juce::Component
{
public:
    void handleCommandMessage (int id) override   { commands.push_back (id); }

    /** Delivers what is waiting and hands over what arrived since the last call. */
    std::vector<int> take()
    {
        pumpPendingMessages();
        return std::exchange (commands, {});
    }

    std::vector<int> commands;
};

/** An updater on the link (with a manual clock) whose messages and commands are recorded
    instead of reaching the pedal. */
struct UpdaterRig
{
    UpdaterRig()
    {
        engine.dataListenerList.clear();
        engine.dataListenerList.add (&sender);
        engine.setCommandTarget (&view);
    }

    /** Writes the file and starts the update with it. */
    void start (const FirmwareFileBuilder& builder)
    {
        engine.resetUpdate();
        engine.startUpdate (builder.writeTo (folder.getFile().getChildFile ("firmware.bin")));
    }

    /** A message from the pedal. */
    void reply (const Bytes& message)   { engine.updateMessage ((int) message.size(), message.data()); }
    void ack()                          { reply (hex ("F0 7E 48 03 7F F7")); }
    void refuse()                       { reply (hex ("F0 7E 48 03 7E F7")); }

    /** The pedal's start reply with the given block size. */
    static Bytes startReply (int blockSize, int length = 39, juce::uint8 byte3 = 0x01)
    {
        Bytes m (39, 0x20);
        m[0] = 0xF0; m[1] = 0x7E; m[2] = 0x48; m[3] = byte3;
        m[36] = (juce::uint8) ((blockSize >> 4) & 0x7F);
        m[37] = (juce::uint8) (blockSize & 0x0F);
        m[38] = 0xF7;
        m.resize ((size_t) length);
        if (length >= 2)
            m.back() = 0xF7;
        return m;
    }

    void tick()   { engine.timerCallback (FirmwareUpdate::replyTimerId); }

    TemporaryFolder folder;
    LinkTestRig rig;
    RecordingSender sender;
    RecordingCommandTarget view;
    FirmwareUpdate engine;
};
