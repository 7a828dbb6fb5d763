#include "irs/ImportDisk.h"

#include "codec/HrirCodec.h"
#include "codec/IREncoder.h"
#include "codec/IRSourceReader.h"
#include "core/DeviceRoot.h"
#include "core/StepTimer.h"
#include "stores/DeviceFiles.h"
#include "stores/DiskModel.h"
#include "stores/PresetModel.h"

#include <cstdio>
#include <new>

namespace
{
    // The import's own failure messages, translated where they are written so that every text
    // the program shows is seen with its translation.
    juce::String importFailed()       { return TRANS ("Import failed, please try again!"); }
    juce::String fileImportFailed()   { return TRANS ("File import failed."); }
    juce::String copyFailed()         { return TRANS ("File import failed. Please check the stability of the USB connection and ensure sufficient device storage."); }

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
            juce::StringArray filesToDelete;

            {
                // One hold of the (recursive) list lock: the row is found, rewritten and kept
                // while its duplicates go, since another thread may reorder the list as soon as
                // the lock is let go. The list may have been rebuilt since the import was planned:
                // the row is the entry that still names the replaced file.
                const juce::ScopedLock sl (disk->irListLock);
                int row = -1;

                if (job.replaceIndex != -1)
                    row = job.replacedRowPath.isNotEmpty() ? disk->findIRByPath (job.replacedRowPath) : job.replaceIndex;

                job.rowRewritten = disk->setIR (row, entry);

                if (! job.rowRewritten)
                {
                    disk->appendIR (entry);
                    row = disk->getNumIRs() - 1;
                }

                filesToDelete = disk->removeDuplicateEntries (entry.id, row, entry.path);
            }

            disk->deleteRemovedDuplicates (filesToDelete);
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

    // A WAV file's samples, or the failure that names the file.
    bool readSourceWav (IRImportJob& job, IRSourceSamples& wav)
    {
        const auto result = readIRSource (job.currentSource, wav, job.stepTimes);

        if (result == IRSourceResult::unreadable)
        {
            std::printf ("can't open read file %s\n", job.currentSource.getFullPathName().toRawUTF8());
            failFile (job, fileImportFailed());
        }
        else if (result == IRSourceResult::refused)
        {
            failFile (job, {});
        }

        return result == IRSourceResult::read;
    }

    // A WAV file: converted to the pedal's format, then installed.
    bool importWav (IRImportJob& job, int pair)
    {
        IRSourceSamples wav;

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
    setIRSourceMemoryLimitForTesting (bytes);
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
