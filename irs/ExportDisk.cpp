/*
 * Copies the pedal's IR files into a folder on a worker thread behind a progress window, then
 * reports the outcome in an alert. start names every destination first with nameDestinations,
 * builds the window and launches its thread. run passes the job to exportFiles, which refuses the
 * whole batch on any forbidden name, records what each destination folder holds, and copies in
 * order, renaming a destination that has become taken and stopping at the first failed copy.
 * threadComplete turns the job into alert text and deletes the window.
 */
#include "irs/ExportDisk.h"

#include "core/FileNameRule.h"
#include "irs/IRFileNames.h"
#include "stores/DeviceFiles.h"
#include "ui/ResultAlert.h"

#include <limits>
#include <map>

namespace
{
    // The copy keeps the source's base name and extension, numbered when taken: source "hall.hrir"
    // with "Hall.hrir" in taken gives "hall (1).hrir".
    juce::File freeDestination (const juce::File& source, const juce::File& folder, const IRFileNames::NameSet& taken)
    {
        return IRFileNames::firstFreeFile (folder, source.getFileNameWithoutExtension(), source.getFileExtension(), taken);
    }

    // Copies without ever replacing a file: the copy is made under the destination's name only
    // when nothing holds it, and a partial copy is removed. The copy lands on the computer, where
    // syncing each file would cost far more than writing it.
    bool copyToNewFile (const juce::File& source, const juce::File& destination, juce::MemoryBlock& buffer)
    {
        juce::FileInputStream in (source);

        if (! in.openedOk())
            return false;

        const auto size = in.getTotalLength();

        // A negative length means the stream could not tell its size; a length above the int range
        // cannot be passed to read, which takes an int count.
        if (size < 0 || size > std::numeric_limits<int>::max())
            return false;

        // The buffer only grows, so after the largest IR so far no further allocation is needed.
        buffer.ensureSize ((size_t) size);

        // A short read fails the copy before anything is written.
        return in.read (buffer.getData(), (int) size) == (int) size
            && DeviceFiles::writeWholeOnComputer (destination, buffer.getData(), (size_t) size);
    }
}

//==============================================================================
ExportDisk::ExportDisk (const juce::StringArray& sources, const juce::StringArray& destinations,
                        std::unique_ptr<juce::LookAndFeel> look)
    : StoreProgressWindow (std::move (look))
{
    job.sourcePaths = sources;
    job.destinationPaths = destinations;
    setProgress (-1.0);
}

ExportDisk::~ExportDisk()
{
    // Waits up to ten seconds for the worker to end before the job and window go.
    stopThread (10000);
}

ExportDisk* ExportDisk::start (const juce::StringArray& sources, const juce::File& folder)
{
    // Destinations are named on the calling thread before the worker starts; exportFiles may still
    // rename some of them.
    auto* window = new ExportDisk (sources, nameDestinations (sources, folder), makeLook (TRANS ("Exporting...")));
    // The returned pointer is not owned by the caller: the window deletes itself in
    // threadComplete.
    window->launchThread (juce::Thread::Priority::normal);
    return window;
}

//==============================================================================
juce::StringArray ExportDisk::nameDestinations (const juce::StringArray& sources, const juce::File& folder)
{
    // Each chosen name joins taken, so later sources of the batch avoid it: two sources "a.hrir"
    // into a folder holding "A.hrir" become "a (1).hrir" and "a (2).hrir".
    auto taken = IRFileNames::NameSet::ofFolder (folder);
    juce::StringArray destinations;

    for (const auto& path : sources)
    {
        const auto destination = freeDestination (juce::File (path), folder, taken);
        taken.add (destination.getFileName());
        destinations.add (destination.getFullPathName());
    }

    return destinations;
}

void ExportDisk::exportFiles (IRExportJob& job, const std::function<void (double)>& setProgress)
{
    for (const auto& path : job.sourcePaths)
    {
        const juce::File source (path);

        // Every source's name is checked before any copy, so a bad name leaves the folder
        // untouched and succeeded stays false.
        if (hasForbiddenFileNameCharacter (source.getFileNameWithoutExtension()))
        {
            job.nameError = true;
            job.failedFileName = source.getFileName();
            return;
        }
    }

    // Pairs past the end of the shorter list are ignored.
    const auto n = juce::jmin (job.sourcePaths.size(), job.destinationPaths.size());

    // What the folders held when the copying began.
    std::map<juce::String, IRFileNames::NameSet> present;

    for (int i = 0; i < n; ++i)
    {
        const juce::File destination (job.destinationPaths[i]);
        const auto folder = destination.getParentDirectory().getFullPathName();

        if (present.count (folder) == 0)
            present[folder] = IRFileNames::NameSet::ofFolder (destination.getParentDirectory());
    }

    juce::MemoryBlock buffer;   // one for every copy: IRs are mostly of a size

    for (int i = 0; i < n; ++i)
    {
        const juce::File source (job.sourcePaths[i]);
        juce::File destination (job.destinationPaths[i]);
        const auto folder = destination.getParentDirectory();
        auto& inFolder = present[folder.getFullPathName()];

        // A file that is there already (or one differing only in case) keeps its place: the
        // copy takes the next name that neither the folder nor the batch holds.
        while (inFolder.contains (destination.getFileName()) || destination.exists())
        {
            // The taken name is recorded so the loop cannot choose it again, and every planned
            // destination in this folder is added so the new name cannot collide with a later
            // copy; the loop repeats while the new name also exists on disk.
            inFolder.add (destination.getFileName());
            auto taken = inFolder;

            for (const auto& other : job.destinationPaths)
                if (juce::File (other).getParentDirectory() == folder)
                    taken.add (juce::File (other).getFileName());

            destination = freeDestination (source, folder, taken);
            // Writing the new name back lets later iterations see it among the planned
            // destinations.
            job.destinationPaths.set (i, destination.getFullPathName());
        }

        if (! copyToNewFile (source, destination, buffer))
        {
            // The failure names the source, not the destination; copies already made stay in the
            // folder.
            job.failedFileName = source.getFileName();
            job.succeeded = false;
            return;
        }

        job.succeeded = true;

        if (setProgress)
            setProgress ((double) (float) ((double) i / (double) n));
    }
}

juce::String ExportDisk::describeOutcome (const IRExportJob& job)
{
    // A name refusal is checked first because succeeded is false in that case too.
    if (job.nameError)
        return job.failedFileName + "\n" + forbiddenFileNameMessage();

    if (job.succeeded)
        return TRANS ("Export success!");

    return job.failedFileName + "\n" + TRANS ("File export failed, please try again.");
}

//==============================================================================
void ExportDisk::run()
{
    exportFiles (job, [this] (double value) { setProgress (value); });
    endStoreWork();
}

void ExportDisk::threadComplete (bool)
{
    // The cancel flag is ignored; deleting this is the last step, so no member is touched
    // afterwards.
    showResultAlert (TRANS ("Export IR"), describeOutcome (job));
    delete this;
}
