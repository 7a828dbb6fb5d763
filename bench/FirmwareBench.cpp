#include <benchmark/benchmark.h>

#include "link/FirmwareManager.h"
#include "link/MIDIManager.h"
#include "maintenance/FirmwareUpdate.h"
#include "support/FirmwareFileBuilder.h"
#include "support/LinkTestRig.h"
#include "support/MessagePump.h"
#include "support/SimulatedPedal.h"
#include "support/SimulatedPedalFirmware.h"
#include "support/TemporaryFolder.h"
#include "QuietStdout.h"

// A 1 MiB firmware file through the updater and the simulated pedal on the in-process ports
// (manual clock), against a bare baseline in the same run: as many block-sized SysEx messages
// through the same ports, each answered by a bare 6-byte echo, plus the nibble coding and
// framing of the same file.

namespace
{
    constexpr size_t fileSize = 1 << 20;

    FirmwareFileBuilder megabyteFile()
    {
        return FirmwareFileBuilder::withSections (fileSize / 2, fileSize / 4, fileSize / 8, fileSize / 8);
    }

    /** The link with the pedal connected (in update mode), ready to send. */
    struct Link
    {
        Link()
        {
            pedal.mode = 0;
            rig.tick();
            MIDIManager::getInstance()->sendDeviceState();
            rig.clock.runDelayedCalls();
            pumpMessagesUntil ([this] { return FirmwareManager::getInstance()->linkState.load() == 2 && pedal.isIdle(); });
        }

        void pumpUntil (const std::function<bool()>& done)
        {
            while (! done())
                pumpPendingMessages (100);
        }

        LinkTestRig rig;
        SimulatedPedal pedal { rig.ports };
    };

    /** Sends prepared messages one after the other, the next when the echo of the last came. */
    struct EchoDriver : UpdateUIListener
    {
        void updateMessage (int, const juce::uint8*) override
        {
            const auto i = ++answered;

            if (i < (int) messages.size())
                FirmwareManager::getInstance()->rawMessage ((int) messages[(size_t) i].size(), messages[(size_t) i].data(), 1);
        }

        std::vector<std::vector<juce::uint8>> messages;
        std::atomic<int> answered { 0 };
    };
}

static void BM_FirmwareUpdate1MiB (benchmark::State& state)
{
    const ScopedQuietStdout quiet;
    const TemporaryFolder folder;
    const auto file = megabyteFile().writeTo (folder.getFile().getChildFile ("firmware.bin"));

    Link link;
    SimulatedPedalFirmware firmware { link.pedal };
    firmware.blockSize = (int) state.range (0);
    firmware.restartAfterFinish = false;
    FirmwareUpdate engine;
    juce::uint32 blocks = 0;

    for (auto _ : state)
    {
        engine.resetUpdate();
        engine.startUpdate (file);
        link.pumpUntil ([&] { return engine.hasFinished(); });
        blocks += engine.totalBlocks.load();
    }

    engine.resetUpdate();
    link.pedal.waitUntilIdle();
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) fileSize);
    state.counters["blocks/s"] = benchmark::Counter ((double) blocks, benchmark::Counter::kIsRate);
}

static void BM_BareEchoBaseline1MiB (benchmark::State& state)
{
    const auto bytes = megabyteFile().build();
    const auto blockSize = (size_t) state.range (0);

    Link link;
    link.pedal.onFirmwareMessage = [&link] (const juce::MemoryBlock&) { link.pedal.sendRaw ({ 0xF0, 0x7E, 0x48, 0x03, 0x7F, 0xF7 }); };
    EchoDriver driver;
    FirmwareManager::getInstance()->uiListeners.add (&driver);
    juce::uint32 blocks = 0;

    for (auto _ : state)
    {
        // The nibble coding and framing of the file's bytes, block by block.
        FirmwareUpdate::NibbleArray nibbles;
        FirmwareUpdate::toNibbles (nibbles, bytes.data() + 92, bytes.size() - 92);
        const auto perBlock = 2 * blockSize;

        driver.messages.clear();
        driver.answered = -1;

        for (size_t start = 0; start < nibbles.size(); start += perBlock)
        {
            std::vector<juce::uint8> m { 0x7E, 0x48, 0x04, (juce::uint8) ((start / perBlock) & 0x7F) };
            juce::uint8 sum = 0;

            for (size_t i = 0; i < perBlock; ++i)
            {
                const auto n = start + i < nibbles.size() ? nibbles[start + i] : (juce::uint8) 0x0F;
                m.push_back (n);
                sum = (juce::uint8) (sum + n);
            }

            m.push_back ((juce::uint8) (sum >> 4));
            m.push_back ((juce::uint8) (sum & 0x0F));
            driver.messages.push_back (std::move (m));
        }

        // The same number of messages through the ports, each answered by the bare echo.
        driver.answered = 0;
        FirmwareManager::getInstance()->rawMessage ((int) driver.messages[0].size(), driver.messages[0].data(), 1);
        link.pumpUntil ([&] { return driver.answered.load() >= (int) driver.messages.size(); });
        blocks += (juce::uint32) driver.messages.size();
    }

    link.pedal.waitUntilIdle();
    FirmwareManager::getInstance()->uiListeners.remove (&driver);
    link.pedal.onFirmwareMessage = nullptr;
    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) fileSize);
    state.counters["blocks/s"] = benchmark::Counter ((double) blocks, benchmark::Counter::kIsRate);
}

BENCHMARK (BM_FirmwareUpdate1MiB)->Arg (64)->Arg (240)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_BareEchoBaseline1MiB)->Arg (64)->Arg (240)->Unit (benchmark::kMillisecond)->UseRealTime();
