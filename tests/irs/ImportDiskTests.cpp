/*
 * Checks the IR import end to end against the test pedal volume that StoresTest provides. The
 * helpers build source files: writeWav through JUCE's WAV writer, and writeWavChunks and
 * writeWavBytes by hand, so that a header can claim sizes the file does not hold or put its chunks
 * in an odd order. Each test fills `job` through add(), runs ImportDisk::importFiles, then checks
 * job.ok, failedName and message, the installed .hrir files, their headers and disk().irList.
 * Failures are forced through the sample-memory and device-write limits, and each limit is set
 * back to -1 right after the import. finishImport is checked by the calls it records on a
 * RecordingIRPage.
 */
#include "stores/StoresFixture.h"

#include "codec/HrirHeader.h"
#include "codec/IREncoder.h"
#include "irs/ImportDisk.h"
#include "support/RecordingIRPage.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <thread>
#include <vector>

namespace
{
    // juce::MemoryBlock's comparison hands memcmp a null pointer when both blocks are empty.
    bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        // Sizes are compared first, and two empty blocks count as equal without reaching
        // operator==. A destination that never existed loads as an empty block on both sides of
        // the comparison.
        return a.getSize() == b.getSize() && (a.isEmpty() || a == b);
    }

    // A decaying noise burst after a short silence, written as a WAV file.
    juce::File writeWav (const juce::File& file, double rate, int channels, double seconds, int bits,
                         std::function<float (int frame, int channel)> sample = {})
    {
        // The frame count is truncated toward zero. For example, 44100 Hz for 12.0 s gives 529200
        // frames.
        const auto frames = (int) (rate * seconds);
        juce::AudioBuffer<float> buffer (channels, frames);
        // The seed is fixed, so every run writes the same samples. The digests checked in
        // EveryIRAnImportWritesKeepsItsBytes depend on this.
        juce::Random random (42);

        // The default signal is silent for the first 100 frames, then uniform noise in [-1, 1)
        // under an envelope of 0.5·e^(−5t). At 48 kHz the envelope is about 0.0034 by frame 48000.
        // One Random object feeds every channel in turn, so the channels differ.
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                buffer.setSample (c, i, sample ? sample (i, c)
                                               : (i < 100 ? 0.0f : 0.5f * std::exp (-5.0f * (float) i / (float) rate)
                                                                     * (random.nextFloat() * 2.0f - 1.0f)));

        // A juce::FileOutputStream opened on an existing file writes at its end, so the old file
        // must go first or the new WAV would be appended to it.
        file.deleteFile();
        juce::WavAudioFormat format;
        // The writer takes ownership of the stream. The unique_ptr destroys the writer at return,
        // which completes the file.
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::FileOutputStream (file), rate,
                                                                                (unsigned int) channels, bits, {}, 0));
        writer->writeFromAudioSampleBuffer (buffer, 0, frames);
        return file;
    }

    // One chunk of a WAV file written byte by byte: its id, the size it claims (which may not be
    // what it holds), then its bytes.
    struct WavChunk
    {
        const char* id;
        // This value is written as the chunk's size field as it stands, so it can be larger or
        // smaller than `body`.
        juce::uint32 claimedBytes;
        juce::MemoryBlock body;
    };

    // Builds a chunk that tells the truth: the size it claims is the size of its body.
    WavChunk chunk (const char* id, const juce::MemoryBlock& body)   { return { id, (juce::uint32) body.getSize(), body }; }

    // A plain 16-byte "fmt " chunk: format 1 PCM or 3 float, samples in whole bytes.
    WavChunk fmtChunk (int format, int channels, juce::uint32 rate, int bits)
    {
        juce::MemoryOutputStream out;
        // Gives the bytes per frame, with bits rounded up to whole bytes. For example, 12-bit
        // stereo gives (12+7)/8 = 2 bytes × 2 channels = 4, and 20-bit stereo gives 3 × 2 = 6.
        const auto blockAlign = channels * ((bits + 7) / 8);
        // JUCE's OutputStream writes shorts and ints little-endian, which is the byte order of
        // WAV.
        out.writeShort ((short) format);
        out.writeShort ((short) channels);
        out.writeInt ((int) rate);
        // Gives the byte rate. For example, 48000 Hz × 2 bytes for 16-bit mono gives 96000.
        out.writeInt ((int) (rate * (juce::uint32) blockAlign));
        out.writeShort ((short) blockAlign);
        out.writeShort ((short) bits);
        return chunk ("fmt ", out.getMemoryBlock());
    }

    // A WAV file of the given chunks, in this order.
    juce::File writeWavChunks (const juce::File& file, const std::vector<WavChunk>& chunks)
    {
        juce::MemoryOutputStream body;
        // The RIFF size counts from this form type onward.
        body.write ("WAVE", 4);

        // Chunks go out in the given order, with no pad byte after an odd-sized body.
        for (const auto& c : chunks)
        {
            body.write (c.id, 4);
            body.writeInt ((int) c.claimedBytes);
            body << c.body;
        }

        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        // The RIFF size is the body size, which is the file size minus 8. For FiveMegahertz the
        // body is 4 + (8+16) + (8+51) = 87 bytes, so the file is 95 bytes.
        out.writeInt ((int) body.getDataSize());
        out << body.getMemoryBlock();
        // replaceWithData replaces the whole file, so an earlier case leaves nothing behind in it.
        file.replaceWithData (out.getData(), out.getDataSize());
        return file;
    }

    // A WAV file whose header may claim what the file does not hold: a plain 44-byte header
    // (format 1 PCM or 3 float) and then the given sample bytes.
    juce::File writeWavBytes (const juce::File& file, int format, int channels, juce::uint32 rate, int bits,
                              juce::uint32 claimedDataBytes, const juce::MemoryBlock& samples)
    {
        // The data chunk claims `claimedDataBytes` whatever `samples` holds.
        return writeWavChunks (file, { fmtChunk (format, channels, rate, bits), { "data", claimedDataBytes, samples } });
    }

    // Decaying noise as 16-bit samples, for hand-made WAV files.
    juce::MemoryBlock noise16 (int frames)
    {
        // Gives frames × 2 bytes. For example, noise16 (38400) is 76800 bytes, exactly what the
        // Highest case claims.
        juce::MemoryOutputStream out;
        // The seed is fixed, like writeWav's, so the hand-made files are the same on every run.
        juce::Random random (7);

        for (int i = 0; i < frames; ++i)
            out.writeShort ((short) (12000.0f * std::exp (-4.0f * (float) i / (float) frames) * (random.nextFloat() * 2.0f - 1.0f)));

        return out.getMemoryBlock();
    }

    HrirHeader headerOf (const juce::File& file)
    {
        HrirHeader header;
        // Whether the read succeeded is not returned. Callers only compare the header's fields.
        readHrirHeader (file, header);
        return header;
    }

    // FNV-1a over an IR file's bytes with the header generator's words (the id, made from the
    // clock, and the filler) set to zero: every byte the import computes counts, the clock not.
    juce::uint64 digestOfIR (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);

        // A file shorter than a header is hashed as it is, with nothing zeroed.
        if (data.getSize() >= (size_t) hrirHeaderBytes)
        {
            auto header = HrirHeader::fromStoredBytes (data.getData());
            header.id = 0;
            std::fill (std::begin (header.filler), std::end (header.filler), 0u);
            // The zeroed header is written back over the loaded copy only. The file on disk is
            // left as it was.
            header.toStoredBytes (data.getData());
        }

        // These are the standard 64-bit FNV offset basis and prime. The hash is an xor of each
        // byte followed by a multiply.
        juce::uint64 hash = 14695981039346656037ull;

        for (size_t i = 0; i < data.getSize(); ++i)
        {
            hash ^= static_cast<const juce::uint8*> (data.getData())[i];
            hash *= 1099511628211ull;
        }

        return hash;
    }
}

class ImportDiskTest : public StoresTest
{
protected:
    void SetUp() override
    {
        // Lists the volume's IRs first, so disk().irList starts in step with the IR folder.
        StoresTest::SetUp();
        listVolumeIRs();
        presets().loadPresetFiles();   // an empty pedal: saves allowed
    }

    void add (const juce::File& source)
    {
        // Sources and destinations are parallel arrays, so index i of one pairs with index i of
        // the other. For example, .../Room.wav installs as <IR folder>/Room.hrir, so two sources
        // with the same base name would share a destination.
        job.sources.add (source.getFullPathName());
        job.destinations.add (volume->getIRFolder().getChildFile (source.getFileNameWithoutExtension() + ".hrir").getFullPathName());
    }

    // Gives the destination that add() picked for a source of this base name.
    juce::File installed (const juce::String& name) const   { return volume->getIRFolder().getChildFile (name + ".hrir"); }

    TemporaryFolder sources;
    IRImportJob job;
};

TEST_F (ImportDiskTest, WavFilesAreUsedOrConvertedAsThePedalNeeds)
{
    // tailPartitions and channelsOut are what the installed header must show. The trailing
    // comments give each case's frame counts.
    struct Case { const char* name; double rate; int channels; double seconds; int bits; int tailPartitions; int channelsOut; };
    const Case cases[] = {
        { "FloatMono",      48000, 1, 20.0, 32, 56, 1 },   // used unchanged: 960000 frames, stage 3 keeps 917504
        { "FloatStereo",    48000, 2,  2.0, 32,  4, 2 },   // 96000 frames
        { "CD",             44100, 2, 12.0, 16, 28, 2 },   // cut to 10 s, resampled to 480000 frames
        { "Studio24",       48000, 1,  2.0, 24,  4, 1 },   // 24-bit is converted although the rate fits
        { "TooLongMono",    48000, 1, 21.0, 32, 56, 1 },   // cut to 20 s
        { "Surround",       44100, 3,  1.0, 24,  3, 2 },   // the first two channels; padded to 66536 frames
    };

    for (const auto& c : cases)
        add (writeWav (sources.getFile().getChildFile (juce::String (c.name) + ".wav"), c.rate, c.channels, c.seconds, c.bits));

    // Every source runs in one batch. The message on failure names the file that failed.
    ImportDisk::importFiles (job);
    ASSERT_TRUE (job.ok) << job.failedName << " " << job.message;

    for (const auto& c : cases)
    {
        const auto header = headerOf (installed (c.name));
        EXPECT_EQ (header.channels, c.channelsOut) << c.name;
        EXPECT_EQ (header.tailPartitions, c.tailPartitions) << c.name;
        // The file on the pedal must be exactly the size its header announces, neither cut short
        // nor padded.
        EXPECT_EQ (installed (c.name).getSize(), header.getAnnouncedFileSize()) << c.name;
    }

    // Each source gives one list entry.
    EXPECT_EQ (disk().irList.size(), (int) std::size (cases));
}

TEST_F (ImportDiskTest, AnAcceptedFileIsEncodedFromItsOwnSamples)
{
    const auto source = writeWav (sources.getFile().getChildFile ("Plate.wav"), 48000, 2, 1.5, 32);
    add (source);
    ImportDisk::importFiles (job);
    ASSERT_TRUE (job.ok);

    // The same samples encoded directly give the same spectra (the header's id and filler differ).
    juce::WavAudioFormat format;
    // release() hands the stream to the reader, which deletes it, including when opening fails.
    std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (source.createInputStream().release(), true));
    juce::AudioBuffer<float> buffer (2, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    std::vector<float> interleaved;
    // Interleaves frame by frame (L0 R0 L1 R1 …), the layout that encodeIRImage is given here.
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            interleaved.push_back (buffer.getSample (c, i));

    juce::MemoryBlock expected, actual;
    juce::String error;
    ASSERT_TRUE (encodeIRImage (interleaved.data(), buffer.getNumSamples(), 2, expected, error));
    installed ("Plate").loadFileAsData (actual);
    // Equal sizes come first, so the memcmp ranges below lie inside both blocks.
    ASSERT_EQ (actual.getSize(), expected.getSize());
    // Compares bytes 4 to 23 and everything from byte 256 to the end. Bytes 0 to 3 and 24 to 255
    // are left out.
    EXPECT_EQ (std::memcmp (static_cast<char*> (actual.getData()) + 4, static_cast<char*> (expected.getData()) + 4, 20), 0);
    EXPECT_EQ (std::memcmp (static_cast<char*> (actual.getData()) + 256, static_cast<char*> (expected.getData()) + 256,
                            actual.getSize() - 256), 0);
}

TEST_F (ImportDiskTest, EveryIRAnImportWritesKeepsItsBytes)
{
    // The bytes the pedal gets, and the list entry made for them, for fixed sources on every
    // road through the import: converted (resampled, re-quantised, more channels) and used as
    // they are. Digests taken when converted samples still went through a scratch WAV.
    struct Case { const char* name; double rate; int channels; double seconds; int bits;
                  juce::uint64 digest; float lengthSeconds; int channelsOut; };
    const Case cases[] = {
        { "CD",          44100, 2, 12.0, 16, 0x3b5f79c7b7e9f7b7ull, 10.0f, 2 },
        { "Studio24",    48000, 1,  2.0, 24, 0x2e751e02c7ed69a4ull, 2.048f, 1 },
        { "Surround",    44100, 3,  1.0, 24, 0xcff7b06278858148ull, 1.707f, 2 },
        { "Low",         22050, 1,  0.5, 16, 0x2339176dfff3fbf2ull, 1.707f, 1 },
        { "FloatMono",   48000, 1, 20.0, 32, 0xaba2bcf316ceb11bull, 19.798f, 1 },
        { "FloatStereo", 48000, 2,  2.2, 32, 0xad98f818b828295full, 2.39f, 2 },
    };

    for (const auto& c : cases)
        add (writeWav (sources.getFile().getChildFile (juce::String (c.name) + ".wav"), c.rate, c.channels, c.seconds, c.bits));

    // One batch imports every case, so irList holds them in add() order. The index loop below
    // relies on that order.
    ImportDisk::importFiles (job);
    ASSERT_TRUE (job.ok) << job.failedName << " " << job.message;
    // This is an ASSERT rather than an EXPECT, so irList[i] below is never out of range.
    ASSERT_EQ (disk().irList.size(), (int) std::size (cases));

    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        const auto& c = cases[i];
        const auto digest = digestOfIR (installed (c.name));
        // A mismatch prints the new digest in hex, ready to paste into the table.
        EXPECT_EQ (digest, c.digest) << c.name << ": 0x" << std::hex << digest;
        // The float is compared exactly. Nine significant digits print it fully enough to copy
        // back.
        EXPECT_EQ (disk().irList[i].lengthSeconds, c.lengthSeconds) << c.name << ": " << std::setprecision (9) << disk().irList[i].lengthSeconds;
        EXPECT_EQ (disk().irList[i].channels, c.channelsOut) << c.name;
    }
}

TEST_F (ImportDiskTest, TheFirstFailureStopsTheBatch)
{
    add (writeWav (sources.getFile().getChildFile ("One.wav"), 48000, 1, 1.0, 32));
    const auto bad = sources.getFile().getChildFile ("Two.wav");
    // The file has a .wav name but holds text, so JUCE cannot open it as a WAV.
    bad.replaceWithText ("not a wave file");
    add (bad);
    add (writeWav (sources.getFile().getChildFile ("Three.wav"), 48000, 1, 1.0, 32));

    ImportDisk::importFiles (job);
    EXPECT_FALSE (job.ok);
    EXPECT_EQ (job.failedName, "Two.wav");
    EXPECT_EQ (job.message, "Import failed, please try again!");
    // The file imported before the failure stays installed and listed. The one after it is never
    // tried.
    EXPECT_TRUE (installed ("One").existsAsFile());
    EXPECT_FALSE (installed ("Three").exists());
    EXPECT_EQ (disk().irList.size(), 1);
}

TEST_F (ImportDiskTest, AUsersOwnHrirBesideTheSourceSurvives)
{
    add (writeWav (sources.getFile().getChildFile ("Room.wav"), 44100, 1, 1.0, 24));
    const auto own = sources.getFile().getChildFile ("Room.hrir");
    // This file sits in the sources folder, not in the IR folder where the destination is.
    own.replaceWithText ("my own IR");

    ImportDisk::importFiles (job);
    ASSERT_TRUE (job.ok);
    EXPECT_EQ (own.loadFileAsString(), "my own IR");
    EXPECT_TRUE (installed ("Room").existsAsFile());
}

TEST_F (ImportDiskTest, SamplesThatCannotMakeAnIRFailWithAMessage)
{
    struct Case { const char* name; std::function<float (int, int)> sample; };
    const Case cases[] = {
        { "Silent", [] (int, int) { return 0.0f; } },
        { "NotANumber", [] (int i, int) { return i == 5000 ? std::nanf ("") : 0.1f; } },
        { "Infinite", [] (int i, int) { return i == 7 ? std::numeric_limits<float>::infinity() : 0.1f; } },
    };

    for (const auto& c : cases)
    {
        // add() appends, so the job is cleared each pass, making each import hold one source.
        job = {};
        // 0.5 s at 48 kHz is 24000 frames, so the bad samples at frames 7 and 5000 lie inside the
        // file.
        add (writeWav (sources.getFile().getChildFile (juce::String (c.name) + ".wav"), 48000, 1, 0.5, 32, c.sample));

        ImportDisk::importFiles (job);
        EXPECT_FALSE (job.ok) << c.name;
        EXPECT_EQ (job.failedName, juce::String (c.name) + ".wav");
        // These fail with a message of their own, not the general one used for files that cannot
        // be read.
        EXPECT_NE (job.message, "Import failed, please try again!") << c.name;
        EXPECT_FALSE (installed (c.name).exists()) << c.name;
    }
}

TEST_F (ImportDiskTest, ADataChunkLongerThanTheFileIsReadAsFarAsItGoes)
{
    const auto source = writeWav (sources.getFile().getChildFile ("Cut.wav"), 48000, 1, 1.0, 32);
    juce::MemoryBlock data;
    source.loadFileAsData (data);
    auto* bytes = static_cast<char*> (data.getData());
    // Starts at byte 12, after "RIFF", its size and "WAVE". Each step skips an 8-byte chunk header
    // plus the size the chunk claims.
    size_t dataChunk = 12;
    while (dataChunk + 8 < data.getSize() && std::memcmp (bytes + dataChunk, "data", 4) != 0)
        dataChunk += 8 + juce::ByteOrder::littleEndianInt (bytes + dataChunk + 4);
    // Fails the test here if the walk never found a data chunk header inside the file.
    ASSERT_LT (dataChunk + 8, data.getSize());
    // The size grows by 4000 bytes past the file's end. For example, 48000 frames × 4 bytes =
    // 192000 becomes 196000.
    const auto size = juce::ByteOrder::littleEndianInt (bytes + dataChunk + 4) + 4000;
    // Stores the size little-endian, as the file expects, whatever the host's byte order.
    const auto stored = juce::ByteOrder::swapIfBigEndian (size);
    std::memcpy (bytes + dataChunk + 4, &stored, 4);
    source.replaceWithData (data.getData(), data.getSize());

    add (source);
    ImportDisk::importFiles (job);
    EXPECT_TRUE (job.ok);
    EXPECT_EQ (headerOf (installed ("Cut")).tailPartitions, 3);   // padded to 66536 frames, 100 trimmed
}

TEST_F (ImportDiskTest, TheWorkOfAWavFollowsWhatTheFileHoldsNotItsHeader)
{
    // This is four gibibytes less 16 bytes, the largest size the field is used to claim here.
    const juce::uint32 claimsFourGiB = 0xfffffff0u;

    struct Case { const char* name; int format; int channels; juce::uint32 rate; int bits; juce::uint32 claimed;
                  juce::MemoryBlock samples; bool ok; int tailPartitions; };
    const Case cases[] = {
        // 95 bytes: 8-bit mono at 5 MHz announcing 256 MiB. No audio file has such a rate.
        { "FiveMegahertz", 1, 1, 5000000, 8, 256u << 20, juce::MemoryBlock (51, true), false, 0 },
        // 109 bytes: float stereo at 100 MHz announcing 4 GiB, gigabytes of buffers if believed.
        { "HundredMegahertz", 3, 2, 100000000, 32, claimsFourGiB, juce::MemoryBlock (65, true), false, 0 },
        // The highest rate an audio file carries is converted like any other.
        { "Highest", 1, 1, 768000, 16, 2 * 38400, noise16 (38400), true, 3 },
        // 2 KB of 48 kHz sound announcing 4 GiB: a short IR, not 20 s of silence.
        { "ClaimsFourGiB", 1, 1, 48000, 16, claimsFourGiB, noise16 (1000), true, 3 },
    };

    for (const auto& c : cases)
    {
        // add() appends, so the job is cleared each pass, giving each import a single source.
        job = {};
        add (writeWavBytes (sources.getFile().getChildFile (juce::String (c.name) + ".wav"),
                            c.format, c.channels, c.rate, c.bits, c.claimed, c.samples));

        ImportDisk::importFiles (job);
        EXPECT_EQ (job.ok, c.ok) << c.name << " " << job.message;

        if (c.ok)
        {
            // Success is judged by the partition count in the installed header.
            EXPECT_EQ (headerOf (installed (c.name)).tailPartitions, c.tailPartitions) << c.name;
        }
        else
        {
            // A refused rate fails with the general message, and nothing reaches the IR folder.
            EXPECT_EQ (job.failedName, juce::String (c.name) + ".wav");
            EXPECT_EQ (job.message, "Import failed, please try again!") << c.name;
            EXPECT_FALSE (installed (c.name).exists()) << c.name;
        }
    }

}

TEST_F (ImportDiskTest, AWavThatCannotBeDecodedIsRefusedBeforeItsSamplesAreRead)
{
    // Headers JUCE's reader opens, but with samples it cannot decode or with no frame to read.
    struct Case { const char* name; std::vector<WavChunk> chunks; };
    const Case cases[] = {
        { "Pcm12",              { fmtChunk (1, 1, 48000, 12), chunk ("data", noise16 (2000)) } },
        { "Pcm20",              { fmtChunk (1, 2, 44100, 20), chunk ("data", noise16 (3000)) } },
        { "DataBeforeFmt",      { chunk ("data", noise16 (2000)), fmtChunk (1, 1, 44100, 16) } },
        { "FloatDataBeforeFmt", { chunk ("data", noise16 (2000)), fmtChunk (3, 1, 48000, 32) } },
        { "FmtAlone",           { fmtChunk (1, 2, 44100, 16) } },
        { "EmptyData",          { fmtChunk (1, 1, 48000, 24), chunk ("data", {}) } },
    };

    for (const auto& c : cases)
    {
        // The job is cleared each pass so that earlier sources are not imported again.
        job = {};
        add (writeWavChunks (sources.getFile().getChildFile (juce::String (c.name) + ".wav"), c.chunks));

        ImportDisk::importFiles (job);
        EXPECT_FALSE (job.ok) << c.name;
        EXPECT_EQ (job.failedName, juce::String (c.name) + ".wav");
        EXPECT_EQ (job.message, "Import failed, please try again!") << c.name;
        EXPECT_FALSE (installed (c.name).exists()) << c.name;
    }

    // This counts directories too, so not even a partial or scratch entry may be left in the IR
    // folder.
    EXPECT_EQ (volume->getIRFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ (disk().irList.size(), 0);
}

TEST_F (ImportDiskTest, MemoryTheMachineRefusesFailsTheFileByName)
{
    const auto ready = sources.getFile().getChildFile ("One.hrir");
    // The first source is a ready .hrir image. It goes in before the limit can matter, so it is
    // still installed afterwards.
    const auto image = PedalVolume::makeIRImage (1, 0.5, 5);
    ready.replaceWithData (image.getData(), image.getSize());
    add (ready);
    add (writeWav (sources.getFile().getChildFile ("Two.wav"), 44100, 1, 1.0, 16));
    add (writeWav (sources.getFile().getChildFile ("Three.wav"), 48000, 1, 1.0, 32));

    struct Limit
    {
        // The limit is set in the constructor and cleared in the destructor, so the next test
        // starts without it.
        Limit()     { ImportDisk::setSampleMemoryLimitForTesting (1000); }
        ~Limit()    { ImportDisk::setSampleMemoryLimitForTesting (-1); }
    };

    {
        const Limit limit;
        ImportDisk::importFiles (job);
    }

    EXPECT_FALSE (job.ok);
    // The limit stops the first WAV, and the batch ends there. Three is never tried.
    EXPECT_EQ (job.failedName, "Two.wav");
    EXPECT_EQ (job.message, "Import failed, please try again!");
    EXPECT_TRUE (installed ("One").existsAsFile());
    EXPECT_FALSE (installed ("Two").exists());
    EXPECT_FALSE (installed ("Three").exists());
    EXPECT_EQ (disk().irList.size(), 1);
}

TEST_F (ImportDiskTest, OnlyAWholeReadyIRFileReachesThePedal)
{
    // This is the size of a whole 1.7 s stereo image, the reference for the cut and longer cases.
    const auto whole = PedalVolume::makeIRImage (2, 1.7, 5).getSize();

    struct Case { const char* name; size_t bytes; bool ok; };
    const Case cases[] = {
        { "Cut",          300,         false },   // a 1.7 s IR cut to its header and a little more
        { "OneByteShort", whole - 1,   false },
        { "Whole",        whole,       true },
        { "Longer",       whole + 16,  true },    // copied as it is, trailing bytes and all
    };

    int seed = 10;

    for (const auto& c : cases)
    {
        job = {};
        // The pre-increment gives seeds 11 to 14, one per case.
        const auto image = PedalVolume::makeIRImage (2, 1.7, ++seed);   // each its own IR id
        const auto ready = sources.getFile().getChildFile (juce::String (c.name) + ".hrir");
        juce::MemoryBlock bytes (c.bytes, true);
        // The block was made zero-filled, so Longer ends in 16 zero bytes after the whole image.
        // Cut and OneByteShort keep only the front of the image.
        bytes.copyFrom (image.getData(), 0, juce::jmin (c.bytes, whole));
        ready.replaceWithData (bytes.getData(), bytes.getSize());
        add (ready);

        ImportDisk::importFiles (job);
        EXPECT_EQ (job.ok, c.ok) << c.name;

        juce::MemoryBlock copied;
        installed (c.name).loadFileAsData (copied);

        if (c.ok)
        {
            // The installed file must match the source byte for byte, including any trailing
            // bytes.
            EXPECT_EQ (copied, bytes) << c.name;
        }
        else
        {
            EXPECT_EQ (job.failedName, juce::String (c.name) + ".hrir");
            EXPECT_EQ (job.message, "Import failed, please try again!") << c.name;
            EXPECT_FALSE (installed (c.name).exists()) << c.name;
        }
    }

    // Only Whole and Longer are listed.
    EXPECT_EQ (disk().irList.size(), 2);
}

TEST_F (ImportDiskTest, ReadyHrirFilesAreCopiedUnchangedAndPresetsRelinked)
{
    const auto ready = sources.getFile().getChildFile ("Spring.hrir");
    const auto image = PedalVolume::makeIRImage (2, 0.5, 5);
    ready.replaceWithData (image.getData(), image.getSize());

    // A preset that named this IR before it was on the pedal.
    PresetRecord record = PedalVolume::makeRecord ("UsesSpring", ready);
    // Record 3 names the IR before it is on the pedal, so the import has a preset to relink.
    presets().records[3] = record;

    add (ready);
    ImportDisk::importFiles (job);
    ASSERT_TRUE (job.ok);

    juce::MemoryBlock copied;
    installed ("Spring").loadFileAsData (copied);
    EXPECT_EQ (copied, image);
    // The import also writes a preview file for the new IR.
    EXPECT_TRUE (DiskModel::getPreviewFile (installed ("Spring")).existsAsFile());
    ASSERT_EQ (disk().irList.size(), 1);
    EXPECT_EQ (disk().irList[0].channels, 2);
    // After the import the preset names the installed IR by its base name.
    EXPECT_EQ (presets().records[3].getIRNameText(), "Spring");
}

TEST_F (ImportDiskTest, CompletionReportsAndShowsAReplacedEntry)
{
    RecordingIRPage page;
    // finishImport reads only the job, so a hand-set result is enough and no import has to run.
    job.ok = true;
    ImportDisk::finishImport (job, page);
    // The order checked is the list update, then the space figure, then the alert.
    EXPECT_EQ (page.calls, juce::StringArray ({ "list", "space", "alert:Import IR|Import success!|OK" }));

    page.calls.clear();
    job.ok = false;
    job.failedName = "Two.wav";
    job.message = "File import failed.";
    ImportDisk::finishImport (job, page);
    // The alert body is the failed file's name, a newline, then the message.
    EXPECT_EQ (page.calls[2], "alert:Import IR|Two.wav\nFile import failed.|OK");

    // Replacing row 0: the worker gives the entry the new file's name and id, as it lists a new
    // IR; the completion shows the row's new IR.
    const auto old = volume->addIR ("Old", 1, 0.5, 1);
    listVolumeIRs();
    job = {};
    // Row 0 holds Old. The new source replaces it in place, so the list stays at one entry.
    job.replaceIndex = 0;
    add (writeWav (sources.getFile().getChildFile ("New.wav"), 48000, 2, 1.0, 32));
    ImportDisk::importFiles (job);
    ASSERT_TRUE (job.ok);
    ASSERT_EQ (disk().irList.size(), 1);
    EXPECT_EQ (disk().irList[0].name, "New");
    EXPECT_EQ (disk().irList[0].id, PedalVolume::readId (installed ("New")));
    EXPECT_EQ (disk().irList[0].channels, 2);

    page.calls.clear();
    ImportDisk::finishImport (job, page);
    // A replacing import adds "replaced:0" right after the list update.
    EXPECT_EQ (page.calls, juce::StringArray ({ "list", "replaced:0", "space", "alert:Import IR|Import success!|OK" }));
    juce::ignoreUnused (old);
}

TEST_F (ImportDiskTest, ARowImportKeepsItsEntryWhileAnotherThreadReordersTheList)
{
    // The list is reordered after the import was planned and all through its worker: each
    // import still finds its row by path, puts the new IR there, and keeps it.
    const juce::StringArray names { "Attic", "Barn", "Cave", "Dome", "Echo", "Fjord", "Gorge", "Hall" };

    // Channels alternate 1, 2, 1, 2 …, so the rows are not all alike.
    for (int i = 0; i < names.size(); ++i)
        volume->addIR (names[i], 1 + i % 2, 0.05, i + 1);

    listVolumeIRs();

    for (int i = 0; i < names.size(); ++i)
    {
        const auto rowPath = installed (names[i]).getFullPathName();
        const auto source = sources.getFile().getChildFile ("New " + juce::String (i) + ".hrir");
        const auto image = PedalVolume::makeIRImage (2, 0.05, 100 + i);
        ASSERT_TRUE (source.replaceWithData (image.getData(), image.getSize()));

        job = {};
        // Only the row number is taken before the import. replacedRowPath lets the import find
        // that row again after the list has moved.
        job.replaceIndex = disk().findIRByPath (rowPath);
        job.replacedRowPath = rowPath;
        add (source);

        // The other thread takes the lock whenever it is free, and each time moves every entry
        // one place up: a row number kept past a let-go of the lock then names another IR.
        std::atomic<bool> importDone { false };
        // tryEnter never blocks, so the thread only takes the lock while nobody else holds it. The
        // iteration cap ends the loop even if importDone is never set.
        std::thread reorderer ([&importDone]
        {
            for (int n = 0; n < 50000000 && ! importDone; ++n)
            {
                if (disk().irListLock.tryEnter())
                {
                    // juce::Array::move with −1 sends entry 0 to the end, rotating the whole list
                    // by one.
                    disk().irList.move (0, -1);
                    disk().irListLock.exit();
                }
            }
        });

        ImportDisk::importFiles (job);
        // Set before join, so the thread's loop sees it and stops.
        importDone = true;
        reorderer.join();

        ASSERT_TRUE (job.ok) << names[i] << ": " << job.message;
        // The new IR is looked up by its installed path, because the rotation makes any row number
        // unreliable.
        const auto row = disk().findIRByPath (installed (source.getFileNameWithoutExtension()).getFullPathName());
        IRInfo entry;
        ASSERT_TRUE (disk().getIR (row, entry)) << names[i] << "'s row lost the new IR";
        EXPECT_EQ (entry.id, PedalVolume::readId (source)) << names[i];
        // The count is unchanged, so the IR replaced its row rather than adding a second entry.
        EXPECT_EQ (disk().getNumIRs(), names.size()) << names[i];
        EXPECT_EQ (disk().findIRByPath (rowPath), -1) << names[i] << " is still listed";
    }
}

//==============================================================================
TEST_F (ImportDiskTest, AnInstallThatCannotBeWrittenWholeLeavesThePedalAsItWas)
{
    // Every road onto the pedal, with and without an IR already at the destination; the
    // pedal's writes stop partway through the new IR.
    struct Case { const char* name; bool wav; bool existing; };
    const Case cases[] = {
        { "WavNew", true, false },      { "WavOver", true, true },
        { "ReadyNew", false, false },   { "ReadyOver", false, true },
    };

    for (const auto& c : cases)
    {
        job = {};

        const juce::String name (c.name);
        juce::File source;

        if (c.wav)
        {
            source = writeWav (sources.getFile().getChildFile (name + ".wav"), 48000, 1, 1.0, 32);
        }
        else
        {
            source = sources.getFile().getChildFile (name + ".hrir");
            const auto image = PedalVolume::makeIRImage (2, 0.5, 7);
            source.replaceWithData (image.getData(), image.getSize());
        }

        juce::MemoryBlock before;

        if (c.existing)
        {
            // For the "Over" cases an IR with the same name is already on the pedal. Its bytes are
            // what must survive.
            volume->addIR (name, 1, 0.5, 3).loadFileAsData (before);
            listVolumeIRs();
            job.replaceIndex = 0;
        }

        // The folder's file count before the import must equal the count after, so no partial or
        // temporary file may remain.
        const auto filesBefore = volume->getIRFolder().findChildFiles (juce::File::findFiles, false).size();
        add (source);

        // Device writes stop after 5000 bytes, partway through the new IR. The limit is lifted at
        // once so the cleanup can write.
        DeviceFiles::setWriteLimitForTesting (5000);
        ImportDisk::importFiles (job);
        DeviceFiles::setWriteLimitForTesting (-1);

        EXPECT_FALSE (job.ok) << c.name;
        EXPECT_EQ (job.failedName, source.getFileName()) << c.name;
        EXPECT_EQ (job.message, "File import failed. Please check the stability of the USB connection and ensure sufficient device storage.") << c.name;
        EXPECT_EQ (volume->getIRFolder().findChildFiles (juce::File::findFiles, false).size(), filesBefore) << c.name;

        juce::MemoryBlock after;
        installed (name).loadFileAsData (after);
        // For the new cases the file never existed, so `before` and `after` are both empty and
        // compare equal through sameBytes.
        EXPECT_TRUE (sameBytes (after, before)) << c.name;
        EXPECT_EQ (installed (name).existsAsFile(), c.existing) << c.name;

        // Deleting the file, resetting the stores, relisting and reloading the presets lets each
        // case start like a fresh test.
        installed (name).deleteFile();
        resetStores();
        listVolumeIRs();
        presets().loadPresetFiles();
    }
}

TEST_F (ImportDiskTest, ABankThatCannotBeSavedFailsTheFileThatNeededIt)
{
    const auto ready = sources.getFile().getChildFile ("Spring.hrir");
    const auto image = PedalVolume::makeIRImage (2, 0.5, 5);
    ready.replaceWithData (image.getData(), image.getSize());

    // A preset that names this IR: installing it changes the bank.
    presets().records[3] = PedalVolume::makeRecord ("UsesSpring", ready);
    // The banks are saved first, so the bytes captured next are what the pedal holds.
    ASSERT_TRUE (presets().savePresets());
    const auto banksBefore = { fileBytes ("PresetA.bin"), fileBytes ("PresetB.bin"), fileBytes ("option.bin") };

    // The IR reaches the pedal whole; every write after it fails.
    add (ready);
    // The limit equals the image's size, so the IR is written whole and the next write, the
    // bank's, fails.
    DeviceFiles::setWriteLimitForTesting ((juce::int64) image.getSize());
    ImportDisk::importFiles (job);
    DeviceFiles::setWriteLimitForTesting (-1);

    EXPECT_FALSE (job.ok);
    EXPECT_EQ (job.failedName, "Spring.hrir");
    EXPECT_EQ (job.message, "File import failed. Please check the stability of the USB connection and ensure sufficient device storage.");
    const auto banksAfter = { fileBytes ("PresetA.bin"), fileBytes ("PresetB.bin"), fileBytes ("option.bin") };
    // The three banks are compared pairwise with sameBytes and must all be as they were.
    EXPECT_TRUE (std::equal (banksBefore.begin(), banksBefore.end(), banksAfter.begin(), sameBytes));

    RecordingIRPage page;
    ImportDisk::finishImport (job, page);
    EXPECT_EQ (page.calls[2], "alert:Import IR|Spring.hrir\nFile import failed. Please check the stability of the USB "
                              "connection and ensure sufficient device storage.|OK");
}

TEST_F (ImportDiskTest, AReplacingImportWhoseBankCannotBeSavedReportsTheFailure)
{
    const auto old = volume->addIR ("Old", 1, 0.5, 1);
    listVolumeIRs();
    // Record 8 names Old, so replacing Old means relinking that preset and saving the bank.
    presets().records[8] = PedalVolume::makeRecord ("UsesOld", old);

    job.replaceIndex = 0;
    const auto ready = sources.getFile().getChildFile ("New.hrir");
    const auto image = PedalVolume::makeIRImage (2, 0.5, 5);
    ready.replaceWithData (image.getData(), image.getSize());
    add (ready);

    // The new IR reaches the pedal whole and takes the row; relinking the replaced entry's
    // presets, the pedal refuses the bank.
    DeviceFiles::setWriteLimitForTesting ((juce::int64) image.getSize());
    ImportDisk::importFiles (job);
    DeviceFiles::setWriteLimitForTesting (-1);

    EXPECT_FALSE (job.ok);
    RecordingIRPage page;
    ImportDisk::finishImport (job, page);
    // The row has already taken the new IR, so "replaced:0" is still reported alongside the
    // failure.
    EXPECT_EQ (page.calls, juce::StringArray ({ "list", "replaced:0", "space",
                                                "alert:Import IR|New.hrir\nFile import failed. Please check the stability of the USB "
                                                "connection and ensure sufficient device storage.|OK" }));
}

TEST_F (ImportDiskTest, ARelinkThatChangesNothingWritesNothing)
{
    const auto first = volume->addIR ("Hall", 1, 0.5, 1);
    listVolumeIRs();
    presets().records[0] = PedalVolume::makeRecord ("UsesHall", first);
    // This first relink does write, since the empty slots change.
    ASSERT_TRUE (presets().relinkPresetsToIR (first));   // the empty slots become "IR missing"
    const auto selectorBefore = fileBytes ("option.bin");

    // With a write limit of 0 any write fails, so a true result shows the relink wrote nothing.
    DeviceFiles::setWriteLimitForTesting (0);
    EXPECT_TRUE (presets().relinkPresetsToIR (first));
    DeviceFiles::setWriteLimitForTesting (-1);
    EXPECT_EQ (fileBytes ("option.bin"), selectorBefore);

    // A change that cannot be saved is reported.
    ASSERT_TRUE (first.moveFileTo (volume->getIRFolder().getChildFile ("Renamed.hrir")));
    disk().irList.getReference (0).name = "Renamed";
    DeviceFiles::setWriteLimitForTesting (0);
    EXPECT_FALSE (presets().relinkPresetsToIR (volume->getIRFolder().getChildFile ("Renamed.hrir")));
    DeviceFiles::setWriteLimitForTesting (-1);
    // The record in memory takes the new name even though saving it failed. option.bin keeps its
    // old bytes.
    EXPECT_EQ (presets().records[0].getIRNameText(), "Renamed");
    EXPECT_EQ (fileBytes ("option.bin"), selectorBefore);
}
