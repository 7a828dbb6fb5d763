// Writes the seed corpora of the fuzz targets: valid files and volumes made by the program's
// own encoder, stores and WAV writer, kept small (IR files cut short where the target reads
// only their start).
//
//   amber_fuzz_seeds <corpus folder> [target...]     (tests/fuzz/corpus; all targets by default)
//
// IR files made by the encoder carry ids from the clock, so seeds made again differ in those
// bytes: name the targets whose seeds are to be made again.
#include "fuzz/FuzzSupport.h"
#include "fuzz/LoadedVolume.h"
#include "fuzz/VolumeInput.h"

#include "codec/HrirHeader.h"
#include "codec/IREncoder.h"
#include "core/ConstVar.h"
#include "link/DirectControlMessages.h"
#include "link/FirmwareManager.h"
#include "link/MIDIManager.h"
#include "link/MIDIMessageListener.h"
#include "stores/PresetModel.h"
#include "support/LinkTestRig.h"
#include "support/MessagePump.h"
#include "support/PedalVolume.h"
#include "support/SimulatedPedal.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>
#include <mutex>

extern "C" int LLVMFuzzerInitialize (int*, char***);

namespace
{
    juce::File corpus;

    void writeSeed (const juce::String& target, const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto folder = corpus.getChildFile (target);
        folder.createDirectory();
        fuzz::check (fuzz::writeFile (folder.getChildFile ("seed-" + name), bytes.getData(), bytes.getSize()), "a seed is written");
        std::fprintf (stderr, "%s/seed-%s: %d bytes\n", target.toRawUTF8(), name.toRawUTF8(), (int) bytes.getSize());
    }

    juce::MemoryBlock head (const juce::MemoryBlock& bytes, size_t numBytes)
    {
        return juce::MemoryBlock (bytes.getData(), juce::jmin (numBytes, bytes.getSize()));
    }

    juce::MemoryBlock fileBytes (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    juce::MemoryBlock concat (std::initializer_list<juce::MemoryBlock> parts)
    {
        juce::MemoryOutputStream out;

        for (const auto& part : parts)
            out << part;

        return out.getMemoryBlock();
    }

    juce::MemoryBlock bytesOf (std::initializer_list<uint8_t> values)
    {
        std::vector<uint8_t> v (values);
        return juce::MemoryBlock (v.data(), v.size());
    }

    // A WAV file of a decaying noise burst, as JUCE's writer makes it.
    juce::MemoryBlock makeWav (double rate, int channels, int frames, int bits)
    {
        juce::AudioBuffer<float> buffer (channels, frames);
        juce::Random random (7);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                buffer.setSample (c, i, i < 20 ? 0.0f : 0.7f * std::exp (-8.0f * (float) i / (float) frames)
                                                        * (random.nextFloat() * 2.0f - 1.0f));

        auto* block = new juce::MemoryOutputStream();
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (block, rate, (unsigned int) channels, bits, {}, 0));
        fuzz::check (writer != nullptr, "a WAV writer is made");
        juce::MemoryBlock result;
        writer->writeFromAudioSampleBuffer (buffer, 0, frames);
        writer->flush();
        result = block->getMemoryBlock();
        writer.reset();
        return result;
    }

    //==============================================================================
    void makeHrirSeeds()
    {
        const auto mono = PedalVolume::makeIRImage (1, 0.3, 11);
        const auto stereo = PedalVolume::makeIRImage (2, 0.3, 12);

        // Whole files are half a megabyte and more; their start holds the header and the first
        // stages, which is where a reader's choices are made.
        writeSeed ("fuzz_hrir", "mono-stages-0-1", head (mono, hrirHeaderBytes + 4160 + 28728));
        writeSeed ("fuzz_hrir", "stereo-stage-0", head (stereo, hrirHeaderBytes + 2 * 4160));
        writeSeed ("fuzz_hrir", "stereo-header", head (stereo, hrirHeaderBytes));
        writeSeed ("fuzz_hrir", "short", head (mono, 100));
    }

    //==============================================================================
    void makeVolumeSeeds()
    {
        PedalVolume volume;
        const auto hall = volume.addIR ("Hall", 1, 0.3, 21);
        const auto room = volume.addIR ("Room", 2, 0.3, 22);

        PresetRecord records[PresetModel::numSlots];

        for (int i = 0; i < PresetModel::numSlots; ++i)
            records[i] = PedalVolume::makeRecord ("P" + juce::String (i), i % 4 == 0 ? hall : i % 4 == 1 ? room : juce::File());

        int32_t order[PresetModel::numSlots];

        for (int i = 0; i < PresetModel::numSlots; ++i)
            order[i] = PresetModel::numSlots - 1 - i;

        volume.writeBank (records, false);
        volume.writeOrder (order, false);

        // One favourite: the first 32 bytes of the hall IR.
        juce::MemoryOutputStream favourites;
        favourites.writeInt (1);
        favourites.writeRepeatedByte (0, 12);
        favourites << head (fileBytes (hall), 32);

        const auto hallHeader = head (fileBytes (hall), hrirHeaderBytes);
        const auto roomHeader = head (fileBytes (room), hrirHeaderBytes);

        {
            fuzz::VolumeInputWriter in;
            in.add (fuzz::volumeOption, fileBytes (volume.getSysFile ("option.bin")));
            in.add (fuzz::volumeBankA, fileBytes (volume.getSysFile ("PresetA.bin")));
            in.add (fuzz::volumeOrderA, fileBytes (volume.getSysFile ("IndexA.bin")));
            in.add (fuzz::volumeFavourites, favourites.getMemoryBlock());
            in.addIRFile (bytesOf ({ 7 }), hallHeader);       // "Room"... the names need not match the files
            in.addIRFile (bytesOf ({ 1, 3, 0 }), roomHeader);  // "B a"
            writeSeed ("fuzz_volume", "bank-a", in.getData());
        }

        volume.writeBank (records, true);
        volume.writeOrder (order, true);

        {
            // Bank B current, the same IR under two names, a hidden one and no favourites file.
            fuzz::VolumeInputWriter in;
            in.add (fuzz::volumeOption, fileBytes (volume.getSysFile ("option.bin")));
            in.add (fuzz::volumeBankB, fileBytes (volume.getSysFile ("PresetB.bin")));
            in.add (fuzz::volumeOrderB, fileBytes (volume.getSysFile ("IndexB.bin")));
            in.addIRFile (bytesOf ({ 8 }), hallHeader);        // "IR missing"
            in.addIRFile (bytesOf ({ 10, 11 }), hallHeader);   // beyond ASCII
            in.addIRFile (bytesOf ({ 4, 0 }), roomHeader);     // ".a": hidden
            in.addIRFile (bytesOf ({ 2 }), head (roomHeader, 30));
            writeSeed ("fuzz_volume", "bank-b-duplicates", in.getData());
        }

        {
            // No bank at all: a save makes the first one.
            fuzz::VolumeInputWriter in;
            in.addIRFile (bytesOf ({ 7, 2 }), roomHeader);
            writeSeed ("fuzz_volume", "no-bank", in.getData());
        }

        {
            // The current bank's copy is a folder, the order file short.
            fuzz::VolumeInputWriter in;
            in.add (fuzz::volumeOption, bytesOf ({ 1, 0, 0, 0 }));
            in.add (fuzz::volumeBankA, head (fileBytes (volume.getSysFile ("PresetB.bin")), 1000));
            in.add (fuzz::volumeFolderInPlace, bytesOf ({ 2 }));
            in.add (fuzz::volumeOrderA, head (fileBytes (volume.getSysFile ("IndexB.bin")), 10));
            writeSeed ("fuzz_volume", "folder-in-place", in.getData());
        }

        writeSeed ("fuzz_volume", "no-folders", bytesOf ({ fuzz::volumeWithoutSys | fuzz::volumeWithoutIRFiles }));
    }

    //==============================================================================
    // The ".preset" seeds import into the fuzz target's own volume (fuzz::LoadedVolume).
    void makePresetSeeds()
    {
        auto& loaded = fuzz::LoadedVolume::get();
        auto& presets = *PresetModel::getInstance();
        const auto folder = fuzz::getScratchFolder().getChildFile ("presets");
        folder.createDirectory();

        const auto exportSlot = [&] (int slot)
        {
            auto file = folder.getChildFile ("Slot " + juce::String (slot) + ".preset");
            file.deleteFile();
            fuzz::check (presets.exportPresetFile (slot, file), "a preset exports");
            return fileBytes (file);
        };

        // A preset whose IR the volume holds: the import needs only the IR's first word.
        const auto linked = exportSlot (0);
        writeSeed ("fuzz_preset_import", "ir-on-pedal",
                   head (linked, (size_t) PresetModel::presetFileHeaderBytes + PresetRecord::numBytes + 4));

        // A preset without an IR.
        writeSeed ("fuzz_preset_import", "no-ir", exportSlot (2));

        // A preset that brings an IR the pedal lacks: a whole file, which the import installs.
        // An impulse makes a file of few distinct words, which the repository stores small.
        std::vector<float> impulse (48000, 0.0f);
        impulse[1000] = 1.0f;   // trimmed to the start: the fewest partitions
        juce::MemoryBlock image;
        juce::String error;
        fuzz::check (encodeIRImage (impulse.data(), (int) impulse.size(), 1, image, error), "an impulse encodes");
        const uint32_t newId = juce::ByteOrder::swapIfBigEndian (0x5748454eu);
        std::memcpy (image.getData(), &newId, 4);

        const auto irFile = loaded.volume.getIRFolder().getChildFile ("Impulse.hrir");
        fuzz::check (fuzz::writeFile (irFile, image.getData(), image.getSize()), "the impulse IR is written");
        presets.records[5] = PedalVolume::makeRecord ("Brought", irFile);
        DiskModel::getInstance()->loadIRList ({ irFile });
        writeSeed ("fuzz_preset_import", "brings-ir", exportSlot (5));
        loaded.restore();

        writeSeed ("fuzz_preset_import", "header-only", head (linked, PresetModel::presetFileHeaderBytes));
    }

    //==============================================================================
    void makeImportSeeds()
    {
        const auto prefix = [] (uint8_t kind, const juce::MemoryBlock& bytes) { return concat ({ bytesOf ({ kind }), bytes }); };

        writeSeed ("fuzz_ir_import", "wav-48k-float-mono", prefix (0, makeWav (48000.0, 1, 1200, 32)));
        writeSeed ("fuzz_ir_import", "wav-44k-16bit-stereo", prefix (0, makeWav (44100.0, 2, 600, 16)));
        writeSeed ("fuzz_ir_import", "wav-96k-24bit-3ch", prefix (0, makeWav (96000.0, 3, 500, 24)));
        writeSeed ("fuzz_ir_import", "wav-8k-8bit-mono", prefix (0, makeWav (8000.0, 1, 300, 8)));

        const auto stereo = PedalVolume::makeIRImage (2, 0.3, 31);
        writeSeed ("fuzz_ir_import", "hrir-stereo-stage-0", prefix (1, head (stereo, hrirHeaderBytes + 2 * 4160)));
        // The same bytes padded by the target to the size the header announces: a whole IR file.
        writeSeed ("fuzz_ir_import", "hrir-stereo-padded-whole", prefix (3, head (stereo, hrirHeaderBytes + 2 * 4160)));
    }
    //==============================================================================
    // The SysEx seeds: steps of messages as the pedal's input delivers them (fuzz_sysex.cpp).
    class SysexSteps
    {
    public:
        void message (const std::vector<juce::uint8>& bytes)
        {
            out.writeShort ((short) (uint16_t) bytes.size());
            out.write (bytes.data(), bytes.size());
        }

        void time()   { out.writeShort (0); }

        juce::MemoryBlock getData() const   { return out.getMemoryBlock(); }

    private:
        juce::MemoryOutputStream out;
    };

    struct IncomingRecorder : public MIDIMessageListener
    {
        void onMessage (const juce::MidiMessage& m) override
        {
            const std::lock_guard<std::mutex> sl (lock);
            messages.emplace_back (m.getRawData(), m.getRawData() + m.getRawDataSize());
        }

        std::mutex lock;
        std::vector<std::vector<juce::uint8>> messages;
    };

    void makeSysexSeeds()
    {
        {
            // A whole session with the simulated pedal: the handshake's state replies, then a
            // version read; what reached the link is written down in order.
            LinkTestRig rig;
            SimulatedPedal pedal { rig.ports };
            IncomingRecorder recorder;
            ConstVar::getInstance()->presetStoreReady = true;
            rig.tick();
            MIDIManager::getInstance()->fsm.messageListeners.add (&recorder);
            MIDIManager::getInstance()->sendDeviceState();
            rig.clock.runDelayedCalls();
            rig.waitFor ([&] { return pedal.isIdle(); });
            MIDIManager::getInstance()->sendDirect (DirectControlMessages::firmwareVersionPoll());
            rig.waitFor ([&] { return pedal.isIdle(); });
            pumpPendingMessages();
            MIDIManager::getInstance()->fsm.messageListeners.remove (&recorder);

            SysexSteps steps;

            for (auto& m : recorder.messages)
            {
                steps.message (m);
                steps.time();
            }

            fuzz::check (! recorder.messages.empty(), "the pedal answered");
            writeSeed ("fuzz_sysex", "session", steps.getData());
        }

        {
            // A message of three chunks: a version item and a long item the link does not know.
            std::vector<juce::uint8> payload { 0x0A, 0x20, 0x04, 0x00, 1, 2, 3, 4, 0x55, 0x66 };
            const int longLength = 390;
            payload.push_back ((juce::uint8) (longLength & 0xff));
            payload.push_back ((juce::uint8) (longLength >> 8));

            for (int i = 0; i < longLength; ++i)
                payload.push_back ((juce::uint8) (i * 7));

            payload.insert (payload.end(), { 0x01, 0x20, 0x02, 0x00, 0x01, 0x00 });

            SysexSteps steps;

            for (auto& chunk : SimulatedPedal::makeChunks (payload))
                steps.message (chunk);

            writeSeed ("fuzz_sysex", "three-chunks", steps.getData());
        }

        {
            // Two messages interleaved, a chunk cut short, a firmware-update message and the
            // channel messages the link passes on.
            const auto first = SimulatedPedal::makeChunks (std::vector<juce::uint8> (300, 0x21));
            const auto second = SimulatedPedal::makeChunks ({ 0x02, 0x20, 0x04, 0x00, 0, 2, 0, 10 });

            SysexSteps steps;
            steps.message (first[0]);
            steps.message (second[0]);
            steps.message (first[1]);
            steps.message (std::vector<juce::uint8> (second[0].begin(), second[0].end() - 5));
            steps.message ({ 0xF0, 0x7E, 0x48, 0x01, 0x02, 0x03, 0xF7 });
            steps.message ({ 0xB0, 0x07, 0x64 });
            steps.message ({ 0xC0, 0x05 });
            steps.time();
            writeSeed ("fuzz_sysex", "interleaved", steps.getData());
        }
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: amber_fuzz_seeds <corpus folder> [target...]\n");
        return 2;
    }

    corpus = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    juce::StringArray targets;

    for (int i = 2; i < argc; ++i)
        targets.add (argv[i]);

    LLVMFuzzerInitialize (&argc, &argv);

    const std::pair<const char*, void (*)()> makers[] {
        { "fuzz_hrir", makeHrirSeeds }, { "fuzz_volume", makeVolumeSeeds }, { "fuzz_preset_import", makePresetSeeds },
        { "fuzz_ir_import", makeImportSeeds }, { "fuzz_sysex", makeSysexSeeds }
    };

    for (const auto& [target, make] : makers)
        if (targets.isEmpty() || targets.contains (target))
            make();

    return 0;
}
