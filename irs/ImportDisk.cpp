#include "irs/ImportDisk.h"

#include "codec/HrirCodec.h"
#include "codec/IREncoder.h"
#include "codec/IRResampler.h"
#include "core/DeviceRoot.h"
#include "stores/DeviceFiles.h"
#include "stores/DiskModel.h"
#include "stores/PresetModel.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
    // The import's own failure messages, translated where they are written so that every text
    // the program shows is seen with its translation.
    juce::String importFailed()       { return TRANS ("Import failed, please try again!"); }
    juce::String fileImportFailed()   { return TRANS ("File import failed."); }
    juce::String copyFailed()         { return TRANS ("File import failed. Please check the stability of the USB connection and ensure sufficient device storage."); }

    // No audio file carries a higher rate; a header that claims one is not audio.
    constexpr double maxSourceSampleRate = 768000.0;

    std::atomic<juce::int64> sampleMemoryLimit { -1 };

    // Every sample buffer of a WAV import is sized through here: a refused allocation throws
    // std::bad_alloc, which fails the file (the tests refuse them on purpose).
    void checkSampleMemory (size_t numBytes)
    {
        const auto limit = sampleMemoryLimit.load();

        if (limit >= 0 && (juce::int64) numBytes > limit)
            throw std::bad_alloc();
    }

    // The frames a WAV file really holds: its header may announce any length, but every frame
    // comes from the file, so the import's work and memory follow the file's size.
    juce::int64 getStoredFrames (const juce::AudioFormatReader& reader, juce::int64 fileSize)
    {
        const auto frameBytes = juce::jmax ((juce::int64) 1, (juce::int64) reader.numChannels * reader.bitsPerSample / 8);
        return juce::jlimit ((juce::int64) 0, reader.lengthInSamples, fileSize / frameBytes);
    }

    // Adds the time until it goes out of scope to one step's total, when the job is timed.
    class StepTimer
    {
    public:
        StepTimer (IRImportStepTimes* times, double IRImportStepTimes::* step)
            : total (times != nullptr ? &(times->*step) : nullptr),
              start (total != nullptr ? juce::Time::getHighResolutionTicks() : 0)
        {
        }

        ~StepTimer()
        {
            if (total != nullptr)
                *total += juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
        }

    private:
        double* total;
        juce::int64 start;

        JUCE_DECLARE_NON_COPYABLE (StepTimer)
    };

    /** Sample data as stored in a float WAV file, read without a WAV reader. */
    struct RawWav
    {
        int channels = 0;
        int frames = 0;
        std::vector<float> samples;
    };

    // Reads the channel count and the float samples of a WAV file, padding to the minimum IR
    // length. A data chunk that claims more than the file holds is read as far as it goes.
    bool readRawWav (const juce::File& file, RawWav& wav)
    {
        juce::FileInputStream in (file);

        if (! in.openedOk() || ! in.setPosition (12))
            return false;

        const auto fileSize = in.getTotalLength();
        int channels = -1;

        for (;;)
        {
            char header[8];

            if (in.read (header, 8) != 8)
                return false;

            const auto size = (juce::int64) juce::ByteOrder::littleEndianInt (header + 4);
            const auto bodyStart = in.getPosition();
            const auto next = bodyStart + size + (size & 1);

            if (channels < 0 && std::memcmp (header, "fmt", 3) == 0)
            {
                char body[4] = {};

                if (size < 4 || in.read (body, 4) != 4)
                    return false;

                channels = (int) juce::ByteOrder::littleEndianShort (body + 2);
            }
            else if (channels >= 0 && std::memcmp (header, "dat", 3) == 0)
            {
                if (channels != 1 && channels != 2)
                    return false;

                const auto dataBytes = juce::jmin (size, fileSize - bodyStart);
                const auto storedFrames = (int) juce::jmin ((juce::int64) std::numeric_limits<int>::max() / 2,
                                                            dataBytes / 4 / channels);
                wav.channels = channels;
                wav.frames = juce::jmax (storedFrames, irMinimumFrames);
                checkSampleMemory ((size_t) wav.frames * (size_t) channels * sizeof (float));
                wav.samples.assign ((size_t) wav.frames * (size_t) channels, 0.0f);

                const auto toRead = (size_t) storedFrames * (size_t) channels;
                const auto got = in.read (wav.samples.data(), (int) (toRead * sizeof (float)));

                if (got < 0)
                    return false;

                for (size_t i = 0; i < toRead; ++i)
                    wav.samples[i] = juce::ByteOrder::swapIfBigEndian (wav.samples[i]);

                return true;
            }

            if (next > fileSize || ! in.setPosition (next))
                return false;
        }
    }

    // Converts a source that the pedal cannot take as it is into 48 kHz float samples, from at
    // most the storedFrames that the file holds, laid out as a float WAV's data would be read:
    // interleaved, padded to the minimum IR length.
    bool convertTo48k (juce::AudioFormatReader& reader, juce::int64 storedFrames, RawWav& wav, IRImportStepTimes* times)
    {
        const auto channels = (int) juce::jmin (2u, reader.numChannels);
        const auto limit = DiskModel::maxLengthSeconds ((int) reader.numChannels);
        const auto frames = (int) juce::jmin (storedFrames, (juce::int64) (reader.sampleRate * limit));
        const auto outFrames = juce::jmax (0, getResampledLength (frames, reader.sampleRate));

        juce::AudioBuffer<float> resampled;

        {
            juce::AudioBuffer<float> source;

            {
                const StepTimer timer (times, &IRImportStepTimes::readSource);
                checkSampleMemory ((size_t) channels * (size_t) juce::jmax (1, frames) * sizeof (float));
                source.setSize (channels, juce::jmax (1, frames));
                source.clear();

                if (frames > 0 && ! reader.read (&source, 0, frames, 0, true, channels > 1))
                    return false;
            }

            const StepTimer timer (times, &IRImportStepTimes::resample);
            checkSampleMemory ((size_t) channels * (size_t) juce::jmax (1, outFrames) * sizeof (float));
            resampled.setSize (channels, juce::jmax (1, outFrames));
            resampled.clear();

            for (int c = 0; c < channels; ++c)
                if (outFrames > 0 && ! resampleChannelTo48k (source.getReadPointer (c), frames, reader.sampleRate,
                                                             resampled.getWritePointer (c), outFrames))
                    return false;
        }

        const StepTimer timer (times, &IRImportStepTimes::rawRead);
        wav.channels = channels;
        wav.frames = juce::jmax (outFrames, irMinimumFrames);
        checkSampleMemory ((size_t) wav.frames * (size_t) channels * sizeof (float));
        wav.samples.assign ((size_t) wav.frames * (size_t) channels, 0.0f);

        for (int c = 0; c < channels; ++c)
        {
            const auto* in = resampled.getReadPointer (c);

            for (int i = 0; i < outFrames; ++i)
                wav.samples[(size_t) i * (size_t) channels + (size_t) c] = in[i];
        }

        return true;
    }

    // The files a pair replaces go once its new IR is whole on the pedal. Names are compared
    // ignoring case: on the pedal's volume "hall.hrir" is the file just written as "Hall.hrir".
    void removeReplacedFiles (const IRImportJob& job, int pair)
    {
        if (! juce::isPositiveAndBelow (pair, job.replacedFiles.size()))
            return;

        const auto destination = job.currentDestination.getFullPathName();

        for (const auto& path : job.replacedFiles.getReference (pair))
            if (path.isNotEmpty() && path.toLowerCase() != destination.toLowerCase())
                DeviceFiles::deleteFile (juce::File (path));
    }
}

//==============================================================================
ImportDisk::ImportDisk (const juce::StringArray& sourcePaths, const juce::StringArray& destinationPaths,
                        IRImportClient& page, int replace, std::unique_ptr<juce::LookAndFeel> look)
    : StoreProgressWindow (std::move (look)),
      irPage (&page)
{
    job.sources = sourcePaths;
    job.destinations = destinationPaths;
    job.replaceIndex = replace;
    job.message = importFailed();
}

ImportDisk::~ImportDisk()
{
    stopThread (10000);
}

//==============================================================================
namespace
{
    // The current file failed: the import stops, naming it; an empty message keeps the last.
    void failFile (IRImportJob& job, const juce::String& newMessage)
    {
        job.ok = false;
        job.failedName = job.currentSource.getFileName();

        if (newMessage.isNotEmpty())
            job.message = newMessage;
    }

    // What an import keeps besides the file, the same for a new IR and for one that replaces
    // a row, on the worker as soon as the IR is whole on the pedal: its list entry (in the
    // row's place while the row is listed, else added) with its duplicates gone, then its
    // presets relinked. The IR is on the pedal, but presets that name it are not linked until
    // the bank is saved: a failed save is this file's write failure.
    bool listAndRelink (IRImportJob& job)
    {
        const auto& file = job.currentDestination;

        {
            const StepTimer timer (job.stepTimes, &IRImportStepTimes::listEntry);
            IRInfo entry;

            if (! DiskModel::makeEntryFromHeader (file, entry))
            {
                failFile (job, copyFailed());
                return false;
            }

            auto* disk = DiskModel::getInstance();
            int row = -1;

            {
                // One hold of the (recursive) list lock: the row is found and rewritten together.
                // The list may have been rebuilt since the import was planned: the row is the
                // entry that still names the replaced file.
                const juce::ScopedLock sl (disk->irListLock);

                if (job.replaceIndex != -1)
                    row = job.replacedRowPath.isNotEmpty() ? disk->findIRByPath (job.replacedRowPath) : job.replaceIndex;

                job.rowRewritten = disk->setIR (row, entry);

                if (! job.rowRewritten)
                {
                    disk->appendIR (entry);
                    row = disk->getNumIRs() - 1;
                }
            }

            disk->removeDuplicateIRs (entry.id, row, entry.path);
        }

        const StepTimer timer (job.stepTimes, &IRImportStepTimes::relink);

        if (! PresetModel::getInstance()->relinkPresetsToIR (file))
        {
            failFile (job, copyFailed());
            return false;
        }

        return true;
    }

    // Every IR reaches the pedal through one synced, checked replacement: a short or failed
    // write on a nearly full pedal fails the file and leaves any IR already at the destination.
    bool installFile (IRImportJob& job, int pair, const void* data, size_t numBytes)
    {
        bool written = false;

        {
            const StepTimer timer (job.stepTimes, &IRImportStepTimes::install);
            const juce::File root (getDeviceRootPath());
            written = root.isDirectory() && DeviceFiles::replaceWhole (job.currentDestination, data, numBytes);
        }

        if (! written)
        {
            failFile (job, copyFailed());
            return false;
        }

        job.ok = true;
        removeReplacedFiles (job, pair);
        return listAndRelink (job);
    }

    // A ready ".hrir" file: its preview is made, then it is installed unchanged.
    bool importReadyIR (IRImportJob& job, int pair)
    {
        const auto sourcePath = job.currentSource.getFullPathName();

        // Only a whole IR file reaches the pedal: one cut short would be listed, and played
        // by the pedal, with silence or garbage where its missing blocks should be.
        HrirHeader header;

        if (! readHrirHeader (job.currentSource, header) || job.currentSource.getSize() < header.getAnnouncedFileSize())
        {
            std::printf ("can't open read file %s\n", sourcePath.toRawUTF8());
            failFile (job, {});
            return false;
        }

        // The copy keeps the source's id, so its preview is the destination's.
        int32_t sourceId = 0;
        DiskModel::readIRId (job.currentSource, sourceId);
        const auto preview = DiskModel::getPreviewFile (sourceId, job.currentDestination.getFileNameWithoutExtension());
        preview.getParentDirectory().createDirectory();

        if (hrirToWav (sourcePath.toRawUTF8(), preview.getFullPathName().toRawUTF8()) != 0)
        {
            std::printf ("can't open read file %s\n", sourcePath.toRawUTF8());
            failFile (job, {});
            return false;
        }

        juce::MemoryBlock data;

        if (! job.currentSource.loadFileAsData (data))
        {
            std::printf ("can't open read file %s\n", sourcePath.toRawUTF8());
            failFile (job, {});
            return false;
        }

        return installFile (job, pair, data.getData(), data.getSize());
    }

    // A WAV file's samples: read as they are when the pedal can take them, converted to 48 kHz
    // floats in memory otherwise.
    bool readSourceWav (IRImportJob& job, RawWav& wav)
    {
        {
            juce::WavAudioFormat format;
            std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (job.currentSource.createInputStream().release(), true));

            if (reader == nullptr || reader->numChannels == 0 || ! (reader->sampleRate > 0.0)
                 || reader->sampleRate > maxSourceSampleRate)
            {
                failFile (job, {});
                return false;
            }

            const auto storedFrames = getStoredFrames (*reader, job.currentSource.getSize());
            const auto seconds = (double) storedFrames / reader->sampleRate;
            const auto usable = reader->sampleRate == 48000.0 && reader->usesFloatingPointData && reader->bitsPerSample == 32
                                 && (reader->numChannels == 1 || reader->numChannels == 2)
                                 && DiskModel::limitLength (seconds, (int) reader->numChannels) == seconds;

            if (! usable)
            {
                // The converted samples go straight on to the encoder: the same floats a
                // float WAV of them would give back, without writing one.
                if (! convertTo48k (*reader, storedFrames, wav, job.stepTimes))
                {
                    failFile (job, {});
                    return false;
                }

                return true;
            }
        }

        bool readOk = false;

        {
            const StepTimer timer (job.stepTimes, &IRImportStepTimes::rawRead);
            readOk = readRawWav (job.currentSource, wav);
        }

        if (! readOk)
        {
            std::printf ("can't open read file %s\n", job.currentSource.getFullPathName().toRawUTF8());
            failFile (job, fileImportFailed());
            return false;
        }

        return true;
    }

    // A WAV file: converted to the pedal's format, then installed.
    bool importWav (IRImportJob& job, int pair)
    {
        RawWav wav;

        if (! readSourceWav (job, wav))
            return false;

        // The IR is encoded in memory and installed from there: nothing is written beside the
        // source, so a user's own ".hrir" next to it is never touched.
        juce::MemoryBlock image;

        {
            PreparedIR ir;
            juce::String error;
            bool prepared = false;

            {
                const StepTimer timer (job.stepTimes, &IRImportStepTimes::trimAndNormalise);
                prepared = prepareIR (wav.samples.data(), wav.frames, wav.channels, ir, error);
            }

            if (! prepared)
            {
                failFile (job, error);
                return false;
            }

            wav = {};
            const StepTimer timer (job.stepTimes, &IRImportStepTimes::encode);
            encodePreparedIR (ir, image);
        }

        return installFile (job, pair, image.getData(), image.getSize());
    }
}

void ImportDisk::importFiles (IRImportJob& job, const std::function<void (double)>& setProgress)
{
    const auto progress = [&] (double value) { if (setProgress) setProgress (value); };

    if (job.message.isEmpty())
        job.message = importFailed();

    progress (-1.0);
    const auto n = job.sources.size();

    for (int i = 0; i < n; ++i)
    {
        progress ((double) i / (double) n);
        job.currentSource = juce::File (job.sources[i]);
        job.currentDestination = juce::File (job.destinations[i]);

        bool imported = false;

        // Memory the machine refuses fails this file by name, like any other failure.
        try
        {
            imported = job.currentSource.getFileExtension().equalsIgnoreCase (".hrir") ? importReadyIR (job, i)
                                                                                         : importWav (job, i);
        }
        catch (const std::bad_alloc&)
        {
            failFile (job, {});
        }

        if (! imported)
            return;
    }
}

void ImportDisk::setSampleMemoryLimitForTesting (juce::int64 bytes)
{
    sampleMemoryLimit = bytes;
}

void ImportDisk::finishImport (const IRImportJob& job, IRImportClient& page)
{
    page.refreshIRList();

    if (job.rowRewritten)
        if (const auto row = DiskModel::getInstance()->findIRByPath (job.currentDestination.getFullPathName()); row != -1)
            page.showReplacedIR (row);

    page.refreshVolumeSpace();
    page.showImportResult (TRANS ("Import IR"),
                          job.ok ? TRANS ("Import success!") : job.failedName + "\n" + job.message,
                          TRANS ("OK"));
}

//==============================================================================
void ImportDisk::run()
{
    importFiles (job, [this] (double value) { setProgress (value); });
    endStoreWork();
}

void ImportDisk::threadComplete (bool)
{
    if (auto* page = irPage.get())
        finishImport (job, *page);

    delete this;
}
