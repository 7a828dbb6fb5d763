// The IR import worker on one chosen file that may hold anything: a WAV file (converted to a
// ".hrir" file) or a ready ".hrir" file (copied as it is), onto a pedal volume with a bank and
// two IRs. Whatever the file holds: an installed IR decodes and is listed, a ready IR file is
// copied only when it is whole (at least as long as its header announces), a failure names the
// file and installs nothing, no scratch file is left behind, and the bank still loads back. Its
// header may announce anything: the work and memory of an input follow its real size.
//
// Input: one byte whose bit 0 says ".hrir" (set) or ".wav" and whose bit 1 asks for a ".hrir"
// file to be padded with zeros to the size its header announces (a whole IR file is far longer
// than an input, so this is how the copy is reached), then the file's bytes.
// libFuzzer: -max_len=65536
// libFuzzer limits: -rss_limit_mb=512 -malloc_limit_mb=512 -timeout=60
#include "fuzz/FuzzSupport.h"
#include "fuzz/LoadedVolume.h"

#include "codec/HrirHeader.h"
#include "irs/ImportDisk.h"
#include "stores/DiskModel.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    auto& fixture = fuzz::LoadedVolume::get();
    fixture.restore();

    const auto isHrir = (data[0] & 1) != 0;
    const auto sourceFolder = fuzz::getScratchFolder().getChildFile ("sources");
    const auto scratchFolder = fuzz::getScratchFolder().getChildFile ("scratch");
    sourceFolder.deleteRecursively();
    sourceFolder.createDirectory();
    scratchFolder.deleteRecursively();
    scratchFolder.createDirectory();

    const auto source = sourceFolder.getChildFile (isHrir ? "Chosen.hrir" : "Chosen.wav");
    juce::MemoryBlock bytes (data + 1, size - 1);
    HrirHeader announced;
    const auto hasHeader = bytes.getSize() >= (size_t) hrirHeaderBytes;

    if (hasHeader)
        announced = HrirHeader::fromStoredBytes (bytes.getData());

    // Never beyond the largest IR the stage storage holds.
    const auto largestIR = hrirHeaderBytes + 2 * (hrirFixedStageBytesPerChannel + hrirTailPartitionBytes * hrirMaxTailPartitionsStereo);

    if (isHrir && (data[0] & 2) != 0 && hasHeader && announced.getAnnouncedFileSize() <= largestIR
         && announced.getAnnouncedFileSize() > (juce::int64) bytes.getSize())
        bytes.setSize ((size_t) announced.getAnnouncedFileSize(), true);

    fuzz::writeInput (source, static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());

    IRImportJob job;
    job.scratchFolder = scratchFolder;
    job.sources.add (source.getFullPathName());

    const auto destination = fixture.volume.getIRFolder().getChildFile ("Chosen.hrir");
    job.destinations.add (destination.getFullPathName());

    double lastProgress = -2.0;
    ImportDisk::importFiles (job, [&] (double progress) { lastProgress = progress; });
    fuzz::check (lastProgress == 0.0, "the progress shows the one file");

    fuzz::check (scratchFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0, "no scratch file is left");
    fuzz::check (sourceFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 1, "nothing is written beside the source");

    auto* disk = DiskModel::getInstance();

    if (job.ok)
    {
        fuzz::check (destination.existsAsFile(), "an imported IR is on the volume");

        HrirHeader header;
        fuzz::check (readHrirHeader (destination, header) && header.isDecodable(), "an imported IR decodes");

        if (isHrir)
        {
            juce::MemoryBlock copied;
            destination.loadFileAsData (copied);
            fuzz::check (copied == bytes, "a ready IR file is copied as it is");
            fuzz::check ((juce::int64) copied.getSize() >= header.getAnnouncedFileSize(), "only a whole ready IR file is copied");
        }
        else
        {
            fuzz::check (header.getAnnouncedFileSize() == destination.getSize(), "a converted IR is whole");
        }

        const auto listed = std::count_if (disk->irList.begin(), disk->irList.end(), [&] (const IRInfo& entry)
        {
            return entry.path == destination.getFullPathName();
        });

        fuzz::check (listed == 1, "an imported IR is listed once");
    }
    else
    {
        fuzz::check (job.failedName == source.getFileName() && job.message.isNotEmpty(), "a failure names the file");
        fuzz::check (! destination.exists() && fuzz::fingerprintTree (fixture.volume.getRoot()) == fixture.fingerprint,
                     "a failed import leaves the volume");
    }

    fuzz::checkBankSurvivesSave();
    return 0;
}
