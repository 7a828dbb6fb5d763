/*
 * Encodes a trimmed IR into a scrambled .hrir image and decodes such a file back into a 16-bit
 * preview WAV, both through the four shared ConvolutionStages. Encoding analyses the IR, loads
 * each stage from its start frame, builds a header from the stages' counts and block sizes, then
 * writes the header and each stage's channel areas. Decoding reads header and body, takes stage
 * 3's partition count from the header, inverse-transforms every partition into interleaved frames,
 * lifts a quiet result and writes the WAV. Each entry point that uses the stages holds
 * IRCodecLock.
 */
#include "codec/HrirCodec.h"

#include <cmath>
#include <cstdio>

namespace
{
    juce::File fileFromPath (const char* path)
    {
        // A missing or empty path gives the default File, which callers treat as failure; a
        // relative path is taken from the working directory.
        if (path == nullptr || *path == 0)
            return {};

        return juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (path));
    }

    juce::int16 toPcm16 (float x) noexcept
    {
        if (std::isnan (x))
            return 0;

        // One unit is 32768 steps, clamped at both ends: 0.5 gives 16384, 1.0 clamps to 32767,
        // -1.0 gives -32768.
        const float scaled = x * 32768.0f;

        if (scaled >= 32767.0f)
            return 32767;

        if (scaled <= -32768.0f)
            return -32768;

        return (juce::int16) (int) scaled;   // truncates towards zero
    }

    void writeLE (juce::uint8* p, juce::uint32 v, int bytes) noexcept
    {
        for (int i = 0; i < bytes; ++i)
            p[i] = (juce::uint8) (v >> (8 * i));
    }
}

//==============================================================================
bool loadStagesFromIR (const float* samples, int frameCount, int channelCount)
{
    if (samples == nullptr || frameCount < hrirMinimumEncodeFrames || (channelCount != 1 && channelCount != 2))
        return false;

    const IRCodecLock lock;
    ConvolutionStage::setUpStages();

    for (int k = 0; k < ConvolutionStage::numStages; ++k)
    {
        const int start = ConvolutionStage::getStartFrame (k);
        // Stages 0 to 2 take their whole capacity; stage 3 takes every remaining frame, which
        // setIR caps at its capacity, or twice that for mono. With 65536 frames stage 3 gets
        // 32768, two partitions.
        const int length = k < 3 ? 0 : frameCount - start;
        ConvolutionStage::getStage (k).setIR (samples + (size_t) start * (size_t) channelCount, channelCount, length);
    }

    return true;
}

HrirHeader makeHrirHeader (const IRStatistics& statistics)
{
    const IRCodecLock lock;
    ConvolutionStage::setUpStages();

    juce::uint32 words[hrirHeaderWords];
    makeHeaderWords (words);

    // Keeps the generated id and filler; every other field is set below from the stages.
    auto header = HrirHeader::fromPlainWords (words);
    const auto& tail = ConvolutionStage::getStage (3);

    header.statistics = statistics;
    header.flagByte = 1;
    header.channels = (juce::int8) tail.channelPasses;
    header.tailPartitions = (juce::int16) tail.partitions;

    juce::uint32 sum = 0;
    for (int k = 0; k < ConvolutionStage::numStages; ++k)
    {
        // Per channel: stage 0 gives 8 x 65 x 8 = 4160, stage 1 28728, stage 2 229488, stage 3
        // partitions x 131080, matching getAnnouncedFileSize.
        header.stageBytes[k] = (juce::uint32) ConvolutionStage::getStage (k).getBlockBytes();
        sum += header.stageBytes[k];
    }

    header.tailLength = (juce::uint32) tail.usedLength;
    header.spectrumBytes = 2 * sum;
    header.sampleRate = hrirSampleRate;
    header.flagWord = 2;
    return header;
}

juce::int64 getHrirImageBytes (const HrirHeader& header) noexcept
{
    juce::int64 sum = 0;
    for (auto bytes : header.stageBytes)
        sum += bytes;

    // A negative channel count counts as zero, leaving just the header.
    return hrirHeaderBytes + juce::jmax (0, (int) header.channels) * sum;
}

void writeHrirImage (const HrirHeader& header, void* dest) noexcept
{
    const IRCodecLock lock;
    auto* out = static_cast<juce::uint8*> (dest);

    header.toStoredBytes (out);
    out += hrirHeaderBytes;

    for (int k = 0; k < ConvolutionStage::numStages; ++k)
    {
        const auto& stage = ConvolutionStage::getStage (k);

        // Stage-major order, all of one stage's channels before the next stage. A mono stage 3
        // past area 0 copies as one block that continues into area 1, which follows it in memory;
        // only the copy in dest is scrambled.
        for (int c = 0; c < header.channels; ++c)
        {
            const auto bytes = (size_t) header.stageBytes[k];
            std::memcpy (out, stage.getChannelArea (c), bytes);
            scrambleWords (out, bytes);
            out += bytes;
        }
    }
}

bool encodeIR (const float* samples, int frameCount, int channelCount, juce::MemoryBlock& image)
{
    // Taken before the checks, so the nested calls, which take the lock again, all see one stage
    // state.
    const IRCodecLock lock;

    if (samples == nullptr || frameCount < hrirMinimumEncodeFrames || (channelCount != 1 && channelCount != 2))
        return false;

    analyseIR (samples, frameCount, channelCount);
    loadStagesFromIR (samples, frameCount, channelCount);
    const auto header = makeHrirHeader (getIRStatistics());

    image.setSize ((size_t) getHrirImageBytes (header));
    writeHrirImage (header, image.getData());
    return true;
}

//==============================================================================
namespace
{
    // Opens an ".hrir" file and reads its header and the body bytes the header announces (a
    // longer file's extra bytes are never read), unscrambled. False when it cannot be opened,
    // is shorter than its header or its header cannot be decoded.
    bool readHrirFile (const char* inputPath, HrirHeader& header, juce::HeapBlock<juce::uint8>& body, size_t& bodyRead)
    {
        const auto inputFile = fileFromPath (inputPath);
        std::unique_ptr<juce::FileInputStream> in;

        if (inputFile != juce::File() && inputFile.existsAsFile())
            in = std::make_unique<juce::FileInputStream> (inputFile);

        if (in == nullptr || ! in->openedOk())
        {
            std::printf ("can't open IR file %s\n", inputPath != nullptr ? inputPath : "");
            return false;
        }

        // The header first: a file shorter than it has nothing to decode.
        juce::uint8 headerBytes[hrirHeaderBytes];

        if (in->read (headerBytes, hrirHeaderBytes) != hrirHeaderBytes)
            return false;

        header = HrirHeader::fromStoredBytes (headerBytes);

        if (! header.isDecodable())
            return false;

        // The smaller of the file's length and the announced size, less the header, floored at
        // zero: stereo with two tail partitions announces 256 + 2 x (262376 + 2 x 131080) =
        // 1049328.
        const auto bodyBytes = (size_t) juce::jmax ((juce::int64) 0,
                                                    juce::jmin (in->getTotalLength(), header.getAnnouncedFileSize())
                                                      - hrirHeaderBytes);
        body.allocate (juce::jmax ((size_t) 4, bodyBytes), false);
        // A failed read counts as zero bytes, so only the blocks it covers are decoded.
        bodyRead = (size_t) juce::jmax (0, in->read (body.get(), (int) bodyBytes));

        unscrambleWords (body.get(), bodyRead);
        return true;
    }

    // Turns each stage's spectra back into samples, interleaved, until the body runs out; the
    // stages must be set up, the tail's partition count set from the header.
    void decodeStages (const juce::uint8* body, size_t bodyRead, int channels, std::vector<float>& output)
    {
        size_t offset = 0;

        for (int k = 0; k < ConvolutionStage::numStages; ++k)
        {
            auto& stage = ConvolutionStage::getStage (k);
            const int p = stage.blockSize;

            // Stages 0 to 2 are always whole, replacing any count an earlier setIR left; stage 3's
            // count was set from the header.
            if (k < 3)
                stage.partitions = stage.getAreaPartitions();

            const auto blockBytes = (size_t) stage.getBlockBytes();
            const auto start = (size_t) ConvolutionStage::getStartFrame (k);
            // Stage 3's 2 x 16384 floats fit any stage's 2P inverse output.
            float* work = ConvolutionStage::getStage (3).partitionBuffer;

            for (int c = 0; c < channels; ++c)
            {
                // A block the body does not fully hold ends decoding; the frames it would fill
                // stay zero.
                if (offset + blockBytes > bodyRead)
                    return;

                std::memcpy (stage.getChannelArea (c), body + offset, blockBytes);
                offset += blockBytes;

                for (int part = 0; part < stage.partitions; ++part)
                {
                    realFFT (stage.plan, stage.getPartition (c, part), work, fftInverse);

                    // Only the first P of the 2P output samples are kept, at frame start + part x
                    // P; the stage ends 512, 4096 and 32768 and stage 3's whole partitions fill
                    // exactly getLengthInFrames.
                    float* dest = output.data() + (start + (size_t) part * (size_t) p) * (size_t) channels + (size_t) c;

                    for (int i = 0; i < p; ++i)
                        dest[(size_t) i * (size_t) channels] = work[i];
                }
            }
        }
    }

    // Scales up quiet IRs so the preview's loudest positive sample is 0.9.
    void raiseQuietPreview (std::vector<float>& output)
    {
        float peak = 0.0f;
        for (auto x : output)
            if (x > peak)
                peak = x;

        // Only the positive peak counts: 0.45 gives gain 2; a peak of 0.9 or more, or none above
        // zero, leaves the samples alone.
        if (peak > 0.0f && peak < 0.9f)
        {
            const float gain = 0.9f / peak;
            for (auto& x : output)
                x *= gain;
        }
    }

    // A 16-bit PCM WAV file image of interleaved samples at the pedal's rate.
    juce::MemoryBlock makePcm16Wav (const std::vector<float>& output, int channels)
    {
        // A 44-byte header: RIFF size 36 plus the data, byte rate 48000 x channels x 2, block
        // align channels x 2; stereo 65536 frames give 262144 data bytes.
        const auto sampleCount = output.size();
        const auto dataBytes = (juce::uint32) (2 * sampleCount);
        juce::MemoryBlock wav (44 + (size_t) dataBytes);
        auto* w = static_cast<juce::uint8*> (wav.getData());

        std::memcpy (w, "RIFF", 4);
        writeLE (w + 4, 36 + dataBytes, 4);
        std::memcpy (w + 8, "WAVEfmt ", 8);
        writeLE (w + 16, 16, 4);
        writeLE (w + 20, 1, 2);
        writeLE (w + 22, (juce::uint32) channels, 2);
        writeLE (w + 24, hrirSampleRate, 4);
        writeLE (w + 28, (juce::uint32) (hrirSampleRate * channels * 2), 4);
        writeLE (w + 32, (juce::uint32) (channels * 2), 2);
        writeLE (w + 34, 16, 2);
        std::memcpy (w + 36, "data", 4);
        writeLE (w + 40, dataBytes, 4);

        for (size_t i = 0; i < sampleCount; ++i)
            writeLE (w + 44 + 2 * i, (juce::uint16) toPcm16 (output[i]), 2);

        return wav;
    }
}

int hrirToWav (const char* inputPath, const char* outputPath)
{
    const IRCodecLock lock;
    ConvolutionStage::setUpStages();

    HrirHeader header;
    juce::HeapBlock<juce::uint8> body;
    size_t bodyRead = 0;

    if (! readHrirFile (inputPath, header, body, bodyRead))
        return 1;

    const int channels = header.channels;
    // Decoding needs the file's stage-3 count, not the count the last encode left.
    ConvolutionStage::getStage (3).partitions = header.tailPartitions;

    std::vector<float> output ((size_t) header.getLengthInFrames() * (size_t) channels, 0.0f);
    decodeStages (body.get(), bodyRead, channels, output);
    body.free();

    raiseQuietPreview (output);
    const auto wav = makePcm16Wav (output, channels);
    // Frees the float samples before the write, so only the WAV bytes stay held.
    std::vector<float>().swap (output);

    const auto outputFile = fileFromPath (outputPath);

    // replaceWithData writes through a temporary file beside the target, so a missing folder
    // must be caught here rather than by its failed write.
    if (outputFile == juce::File() || ! outputFile.getParentDirectory().isDirectory()
         || ! outputFile.replaceWithData (wav.getData(), wav.getSize()))
        return 1;

    return 0;
}
