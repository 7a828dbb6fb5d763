// The firmware-update engine fed whatever the pedal might say, at whatever moment, with its
// reply timer and the link's disconnect coming in between, on a link built as start-up builds
// it with a manual clock. Nothing it sends may hold a byte that would break the SysEx framing,
// and its counters and state stay meaningful.
//
// Input: a firmware file's four section sizes (one byte each, times 7), then steps. A step is
// an operation byte: 0 a reply-timer tick, 1 the pedal's ports closing, 2 a fresh start, 3 a
// start reply with the next byte as block size, 4 an acknowledgement, 5 a refusal, anything
// else a message F0 7E 48 followed by the next (operation - 6) bytes as they come.
// libFuzzer: -max_len=4096
#include "fuzz/FuzzSupport.h"

#include "link/DataListener.h"
#include "maintenance/FirmwareUpdate.h"
#include "support/FirmwareFileBuilder.h"
#include "support/LinkTestRig.h"

#include <vector>

namespace
{
    class Recorder : public DataListener
    {
    public:
        void rawMessage (int length, const juce::uint8* bytes, int direction) override
        {
            fuzz::check (direction == 1, "the updater only sends");
            fuzz::check (length >= 3 && bytes[0] == 0x7E && bytes[1] == 0x48, "every message is an update message");

            for (int i = 0; i < length; ++i)
                fuzz::check (bytes[i] < 0x80, "no byte breaks the SysEx framing");
        }
    };
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz::InputReader in (data, size);

    auto builder = FirmwareFileBuilder::withSections (in.byte() * 7u, in.byte() * 7u, in.byte() * 7u, in.byte() * 7u);
    builder.tag = { in.byte(), in.byte(), in.byte(), in.byte() };
    const auto file = builder.writeTo (fuzz::getScratchFolder().getChildFile ("update.bin"));

    LinkTestRig rig;
    Recorder recorder;
    FirmwareUpdate engine;
    engine.dataListenerList.clear();
    engine.dataListenerList.add (&recorder);
    engine.startUpdate (file);

    while (! in.isEmpty())
    {
        const auto op = in.byte();
        std::vector<juce::uint8> message { 0xF0, 0x7E, 0x48 };

        switch (op)
        {
            case 0: engine.timerCallback (FirmwareUpdate::replyTimerId); break;
            case 1: engine.deviceDisconnected(); break;
            case 2: engine.resetUpdate(); engine.startUpdate (file); break;

            case 3:
            {
                const auto blockSize = in.byte();
                message.resize (39, 0x20);
                message[3] = 0x01;
                message[36] = (juce::uint8) (blockSize >> 4);
                message[37] = (juce::uint8) (blockSize & 0x0F);
                message[38] = 0xF7;
                engine.updateMessage ((int) message.size(), message.data());
                break;
            }

            case 4: message.insert (message.end(), { 0x03, 0x7F, 0xF7 }); engine.updateMessage (6, message.data()); break;
            case 5: message.insert (message.end(), { 0x03, 0x7E, 0xF7 }); engine.updateMessage (6, message.data()); break;

            default:
            {
                const auto extra = in.bytes ((size_t) (op - 6));
                auto* bytes = static_cast<const juce::uint8*> (extra.getData());
                message.insert (message.end(), bytes, bytes + extra.getSize());

                // Exactly the length of the message: a heap copy, so that a read past it shows.
                std::unique_ptr<juce::uint8[]> exact (new juce::uint8[message.size()]);
                std::copy (message.begin(), message.end(), exact.get());
                engine.updateMessage ((int) message.size(), exact.get());
                break;
            }
        }

        const auto state = engine.getUpdatingState();
        fuzz::check ((state >= 0 && state <= 5) || state == 7 || state == 8, "the state is one of the exchange's");
        fuzz::check (engine.blocksDone.load() <= engine.totalBlocks.load() || engine.totalBlocks.load() == 0,
                     "no more blocks done than there are");
        fuzz::check (engine.getProgress() >= 0.0 && engine.getProgress() <= 1.0, "the progress stays within 0 to 1");
    }

    engine.resetUpdate();
    rig.clock.takePauses();
    return 0;
}
