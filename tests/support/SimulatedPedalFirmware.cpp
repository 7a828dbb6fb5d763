/*
 * Plays the update-mode side of a firmware transfer, fed through SimulatedPedal hooks on the
 * pedal's thread. handle() counts each firmware message and applies scripted faults in a fixed
 * order: unplug, silence, abort, then replacement. It then refuses malformed messages and
 * dispatches on the command byte, sending data blocks to handleBlock(), which checks them and
 * rebuilds the last section. Replies go through the pedal's queue unless it is silent. restart()
 * unplugs the pedal, sets its mode and plugs it back in, applying the announced version when it
 * returns to normal mode.
 */
#include "support/SimulatedPedalFirmware.h"

namespace
{
    const SimulatedPedalFirmware::Bytes acknowledgement { 0xF0, 0x7E, 0x48, 0x03, 0x7F, 0xF7 };
    const SimulatedPedalFirmware::Bytes refusal         { 0xF0, 0x7E, 0x48, 0x03, 0x7E, 0xF7 };

    // Reads eight bytes as one big-endian 32-bit value from the low nibble of each: 0 0 0 0 0 1 0
    // 0 gives 0x100, which is 256.
    juce::uint32 readNibbles (const juce::uint8* p)
    {
        juce::uint32 v = 0;

        for (int i = 0; i < 8; ++i)
            v = (v << 4) | (p[i] & 0x0F);

        return v;
    }
}

SimulatedPedalFirmware::SimulatedPedalFirmware (SimulatedPedal& p)
    : pedal (p)
{
    // Both hooks are called on the pedal's thread, so restart() and handle() run there too.
    pedal.onEnterUpdate = [this] { restart (0); };
    pedal.onFirmwareMessage = [this] (const juce::MemoryBlock& m) { handle (m); };
}

SimulatedPedalFirmware::~SimulatedPedalFirmware()
{
    // The hooks run on the pedal's thread: let it finish what it holds before they go.
    pedal.waitUntilIdle();
    pedal.onEnterUpdate = nullptr;
    pedal.onFirmwareMessage = nullptr;
}

void SimulatedPedalFirmware::setReplacement (const Bytes& message)
{
    const std::lock_guard<std::mutex> sl (lock);
    replacement = message;
}

std::vector<SimulatedPedalFirmware::ReceivedSection> SimulatedPedalFirmware::getSections() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return sections;
}

std::vector<int> SimulatedPedalFirmware::getSelects() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return selects;
}

std::vector<SimulatedPedalFirmware::Bytes> SimulatedPedalFirmware::getAnnouncements() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return announcements;
}

//==============================================================================
void SimulatedPedalFirmware::restart (int newMode)
{
    pedal.unplug();
    // The mode changes while the ports are off the lists, so anything that sees them return also
    // sees the new mode; unplug() also runs onUnplug.
    pedal.mode = newMode;

    if (newMode == 1)
    {
        juce::uint8 v[4];

        {
            const std::lock_guard<std::mutex> sl (lock);
            // Copied under the lock because announcements write newVersion in handle().
            std::copy (std::begin (newVersion), std::end (newVersion), v);
        }

        pedal.setVersion (v[0], v[1], v[2], v[3]);
    }

    pedal.plugIn();
}

void SimulatedPedalFirmware::reply (const Bytes& message)
{
    // sendRaw posts, so the reply leaves after the current handler returns, in the order replies
    // were made.
    if (! pedal.silent.load())
        pedal.sendRaw (message);
}

void SimulatedPedalFirmware::handle (const juce::MemoryBlock& block)
{
    auto* m = static_cast<const juce::uint8*> (block.getData());
    const auto n = block.getSize();
    // Every firmware message is counted, malformed and ignored ones included, so scripted numbers
    // follow arrival order from 1.
    const auto number = ++messagesReceived;

    // Checked before silence, so the unplug still happens after silentAfter; no reply is sent.
    if (unplugAt.load() == number)
    {
        pedal.unplug();
        return;
    }

    if (silentAfter.load() > 0 && number > silentAfter.load())
        return;

    if (abortAt.load() == number)
    {
        reply ({ 0xF0, 0x7E, 0x48, 0x06, 0xF7 });
        return;
    }

    if (replaceAt.load() == number)
    {
        Bytes r;

        {
            const std::lock_guard<std::mutex> sl (lock);
            r = replacement;
        }

        reply (r);
        return;
    }

    // These refusals do not add to refusalsSent. The check also guarantees that m[3] and m[4]
    // exist before the switch.
    if (n < 5 || m[n - 1] != 0xF7)
    {
        reply (refusal);
        return;
    }

    switch (m[3])
    {
        case 0x01:   // start
        {
            {
                const std::lock_guard<std::mutex> sl (lock);

                // With refuseStartTimes 2, the first two starts are refused and the third is
                // answered.
                if (startsRefused < refuseStartTimes.load())
                {
                    ++startsRefused;
                    ++refusalsSent;
                    reply (refusal);
                    return;
                }
            }

            Bytes r { 0xF0, 0x7E, 0x48, 0x01 };
            // The reply holds 4 leading bytes, 32 text bytes masked to 7 bits, two size bytes and
            // F7, which makes 39 bytes.
            const char* texts = "QUORVEL-UPDATER PX-310 BOOT 1.0 ";

            for (int i = 0; i < 32; ++i)
                r.push_back ((juce::uint8) (texts[i] & 0x7F));

            // The size is split as (size >> 4) & 0x7F and size & 0x0F, so 64 gives 04 00; only
            // sizes up to 2047 fit.
            const int size = blockSize.load();
            r.push_back ((juce::uint8) ((size >> 4) & 0x7F));
            r.push_back ((juce::uint8) (size & 0x0F));
            r.push_back (0xF7);
            reply (r);
            return;
        }

        case 0x0B:   // version announcement: no answer
        {
            // At least 10 bytes, so bytes 5 to 8 lie before the closing F7. Digits are stored as
            // their distance from ASCII '0', so 0x33 becomes 3; the first byte only selects 0 or
            // 1.
            if (n >= 10)
            {
                const std::lock_guard<std::mutex> sl (lock);
                announcements.push_back ({ m[5], m[6], m[7], m[8] });
                newVersion[0] = m[5] == 0x42 ? 0 : 1;
                newVersion[1] = (juce::uint8) (m[6] - 0x30);
                newVersion[2] = (juce::uint8) (m[7] - 0x30);
                newVersion[3] = (juce::uint8) (m[8] - 0x30);
            }
            return;
        }

        case 0x7F:   // section select
        {
            {
                const std::lock_guard<std::mutex> sl (lock);
                // Every select is recorded and acknowledged, whichever section it names.
                selects.push_back (m[4]);
            }
            reply (acknowledgement);
            return;
        }

        case 0x02:   // section header
        {
            // A header is 4 leading bytes, two 8-nibble values and F7, 21 bytes in all; size comes
            // from bytes 4 to 11 and blockCount from bytes 12 to 19.
            if (n != 21)
            {
                ++refusalsSent;
                reply (refusal);
                return;
            }

            {
                const std::lock_guard<std::mutex> sl (lock);
                ReceivedSection s;
                s.size = readNibbles (m + 4);
                s.blockCount = readNibbles (m + 12);
                // Each header opens a new section; later blocks and the section end apply to the
                // last one.
                sections.push_back (s);
            }
            reply (acknowledgement);
            return;
        }

        case 0x04:   // data block
        {
            // Counted before validation, so refused blocks and resends are included.
            ++blocksReceived;

            if (handleBlock (m, n))
            {
                reply (acknowledgement);
            }
            else
            {
                ++refusalsSent;
                reply (refusal);
            }
            return;
        }

        case 0x05:   // section end
        {
            {
                const std::lock_guard<std::mutex> sl (lock);

                // Blocks carry whole blockSize chunks, so the data is trimmed to the declared
                // size: size 100 with blockSize 64 takes two blocks, 128 bytes, cut to 100. Only
                // the first end of the last section trims, and an end with no open section is
                // still acknowledged.
                if (! sections.empty() && ! sections.back().ended)
                {
                    auto& s = sections.back();
                    s.ended = true;

                    if (s.data.size() > s.size)
                        s.data.resize (s.size);
                }
            }
            reply (acknowledgement);
            return;
        }

        case 0x07:   // all sent
        {
            // Status messages carry their index 0, 1 and so on, and all come before the
            // completion.
            for (int i = 0; i < statusMessages.load(); ++i)
                reply ({ 0xF0, 0x7E, 0x48, 0x03, 0x10, (juce::uint8) i, 0xF7 });

            reply ({ 0xF0, 0x7E, 0x48, 0x07, 0x00, 0xF7 });
            return;
        }

        case 0x09:   // finish
        {
            ++finishes;

            // The finish gets no reply; instead the pedal leaves and returns in normal mode.
            if (restartAfterFinish.load())
            {
                restart (1);
                restartedNormal = true;
            }
            return;
        }

        default:
            reply (refusal);
            return;
    }
}

// Checks a block against the last section and appends its decoded bytes, all under the lock.
bool SimulatedPedalFirmware::handleBlock (const juce::uint8* m, size_t n)
{
    const std::lock_guard<std::mutex> sl (lock);

    // Each data byte travels as two nibble bytes, so a block is perBlock + 8 bytes: 4 leading
    // bytes, the index, the nibbles, two checksum nibbles and F7. With blockSize 64 that is 128
    // nibbles and 136 bytes.
    const auto perBlock = (size_t) blockSize.load() * 2;

    if (sections.empty() || n != perBlock + 8)
        return false;

    auto& s = sections.back();

    // The index must equal the section's accepted-block count modulo 128, so a resend of a refused
    // block carries the same index and a block that skips ahead is refused.
    if (m[4] != (juce::uint8) (s.blocksReceived & 0x7F))
        return false;

    juce::uint8 sum = 0;

    for (size_t i = 0; i < perBlock; ++i)
        sum = (juce::uint8) (sum + m[5 + i]);

    // The checksum is the 8-bit sum of the nibble bytes, sent high nibble first, so a sum of 0x3A
    // must arrive as 03 0A.
    if (m[5 + perBlock] != (sum >> 4) || m[6 + perBlock] != (sum & 0x0F))
        return false;

    // The scripted refusal applies only to a block that passed every check. acceptedBlocks counts
    // over the whole transfer, so refusedBlock numbers blocks across sections.
    if (acceptedBlocks == refusedBlock.load() && refusalsOfBlock < refuseBlockTimes.load())
    {
        ++refusalsOfBlock;
        return false;
    }

    // Nibble pairs are joined high first, so 0x0C followed by 0x05 gives 0xC5.
    for (size_t i = 0; i + 1 < perBlock; i += 2)
        s.data.push_back ((juce::uint8) ((m[5 + i] << 4) | m[6 + i]));

    ++s.blocksReceived;
    ++acceptedBlocks;
    return true;
}
