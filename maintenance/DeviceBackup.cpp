#include "maintenance/DeviceBackup.h"

#include "core/DeviceRoot.h"
#include "maintenance/BackupManifest.h"
#include "platform/FilePatterns.h"
#include "platform/FreeSpace.h"
#include "stores/DeviceFiles.h"
#include "stores/DiskModel.h"

#include <atomic>

namespace
{
    std::atomic<int> renamesBeforeCut { -1 };

    // Thrown where a test asked the program to end: nothing after it runs.
    struct SimulatedCut {};

    bool renameInSwap (const juce::File& from, const juce::File& to)
    {
        if (renamesBeforeCut.load() == 0)
            throw SimulatedCut();

        if (renamesBeforeCut.load() > 0)
            --renamesBeforeCut;

        return from.moveFileTo (to);
    }

    juce::Array<juce::File> listFiles (const juce::File& folder, const juce::String& pattern)
    {
        if (! folder.isDirectory())
            return {};

        auto files = folder.findChildFiles (juce::File::findFiles, false, pattern);
        files.sort();
        return files;
    }

    bool copyAll (const juce::Array<juce::File>& files, const juce::File& targetFolder,
                  const DeviceBackup::Progress& progress, juce::Array<juce::File>* copies = nullptr)
    {
        for (int i = 0; i < files.size(); ++i)
        {
            const auto target = targetFolder.getChildFile (files[i].getFileName());

            if (! DeviceFiles::copy (files[i], target) || target.getSize() != files[i].getSize())
                return false;

            if (copies != nullptr)
                copies->add (target);

            if (progress != nullptr)
                progress ((double) ((float) i / (float) files.size()));
        }

        return true;
    }

    //==============================================================================
    // The swap marker: which volume, which folders, and what a cut swap still needs: "finish"
    // (the staged copies were whole), "rollback" (a rename had failed) or "clean" (every folder
    // is swapped; only the old copies are left to delete).
    const juce::StringArray swappedFolders { "IRFiles", "SYS" };

    bool writeMarker (const juce::File& marker, const juce::File& root, const juce::String& then)
    {
        if (marker == juce::File())
            return true;

        auto* object = new juce::DynamicObject();
        object->setProperty ("volume", root.getFullPathName());
        object->setProperty ("then", then);

        juce::Array<juce::var> folders;
        for (const auto& name : swappedFolders)
            folders.add (name);

        object->setProperty ("folders", folders);

        const auto text = juce::JSON::toString (juce::var (object));
        const auto temporary = marker.getSiblingFile (marker.getFileName() + ".new");

        // Written whole beside it and renamed, so that a cut never leaves half a marker.
        return marker.getParentDirectory().createDirectory().wasOk()
            && temporary.replaceWithText (text, false, false, nullptr)
            && temporary.moveFileTo (marker);
    }

    void removeMarker (const juce::File& marker)
    {
        if (marker != juce::File())
            marker.deleteFile();
    }

    juce::Array<juce::File> liveFolders (const juce::File& root)
    {
        juce::Array<juce::File> folders;

        for (const auto& name : swappedFolders)
            folders.add (root.getChildFile (name));

        return folders;
    }

    void deleteOldCopies (const juce::Array<juce::File>& live)
    {
        for (const auto& folder : live)
            DeviceBackup::oldBeside (folder).deleteRecursively();
    }

    // Puts back every old folder moved aside; the new copies go back to staging and are dropped.
    bool rollBack (const juce::Array<juce::File>& live)
    {
        bool whole = true;

        for (int i = live.size(); --i >= 0;)
        {
            const auto& folder = live.getReference (i);
            const auto old = DeviceBackup::oldBeside (folder);
            const auto staging = DeviceBackup::stagingBeside (folder);

            if (! old.isDirectory())
                continue;

            if (folder.exists())
            {
                staging.deleteRecursively();

                if (! renameInSwap (folder, staging))
                {
                    whole = false;
                    continue;
                }
            }

            whole = renameInSwap (old, folder) && whole;
        }

        if (whole)
            for (const auto& folder : live)
                DeviceBackup::stagingBeside (folder).deleteRecursively();

        return whole;
    }

    // Puts each staged folder in place of its live one, from wherever a cut left it; false at
    // the first rename that fails.
    bool swapForward (const juce::Array<juce::File>& live)
    {
        for (const auto& folder : live)
        {
            const auto old = DeviceBackup::oldBeside (folder);
            const auto staging = DeviceBackup::stagingBeside (folder);

            if (! staging.isDirectory())
            {
                // Swapped already: the old copy waits beside it until every folder is done.
                if (folder.isDirectory() && old.isDirectory())
                    continue;

                return false;
            }

            if (folder.exists())
            {
                if (old.exists() || ! renameInSwap (folder, old))
                    return false;
            }

            if (! renameInSwap (staging, folder))
                return false;
        }

        return true;
    }

    // The whole swap under its marker: written before the first rename, changed to a roll back
    // when a rename fails, removed after the old folders are gone.
    bool swapIn (const juce::Array<juce::File>& live, const juce::File& marker, const juce::File& root)
    {
        if (! writeMarker (marker, root, "finish"))
            return false;

        if (! swapForward (live))
        {
            writeMarker (marker, root, "rollback");

            if (rollBack (live))
                removeMarker (marker);

            return false;
        }

        // Without the word that the swap is done, a cut among the deletions below could look
        // like a swap to roll back: the old copies then wait for the next start.
        if (! writeMarker (marker, root, "clean"))
            return true;

        deleteOldCopies (live);
        removeMarker (marker);
        return true;
    }

    juce::File hrirFolderOf (const juce::File& source)   { return source.getChildFile ("IRFiles"); }
    juce::File sysFolderOf (const juce::File& source)    { return source.getChildFile ("SYS"); }
}

juce::File DeviceBackup::stagingBeside (const juce::File& folder)
{
    return folder.getSiblingFile ("." + folder.getFileName() + "-staging");
}

juce::File DeviceBackup::oldBeside (const juce::File& folder)
{
    return folder.getSiblingFile ("." + folder.getFileName() + "-old");
}

juce::String DeviceBackup::formatBackupDate (juce::Time time)
{
    return time.formatted ("%Y/%m/%d");
}

void DeviceBackup::setRenameLimitForTesting (int renamesBeforeCutNow)
{
    renamesBeforeCut = renamesBeforeCutNow;
}

void DeviceBackup::recoverBeside (const juce::File& folder)
{
    const auto old = oldBeside (folder);

    if (! folder.exists() && old.isDirectory())
        old.moveFileTo (folder);

    // The copy aside goes only once a whole folder stands in its place. With anything else
    // there (a file where the folder goes, a move back that failed) it is the last good copy:
    // it stays, and what comes next fails on what is in the way.
    if (folder.isDirectory())
        old.deleteRecursively();

    stagingBeside (folder).deleteRecursively();
}

//==============================================================================
DeviceBackup::Saved DeviceBackup::saveBackup (const juce::File& backupFolder, const juce::File& dateFile,
                                              const juce::String& dateText, const Progress& progress)
{
    if (backupFolder.existsAsFile())
        return Saved::no;

    recoverBeside (backupFolder);
    const auto staging = stagingBeside (backupFolder);
    const auto dateStaging = stagingBeside (dateFile);

    const auto fail = [&]
    {
        staging.deleteRecursively();
        dateStaging.deleteFile();
        return Saved::no;
    };

    if (! staging.getChildFile ("IRFiles").createDirectory() || ! staging.getChildFile ("SYS").createDirectory())
        return fail();

    juce::Array<juce::File> copies;

    if (! copyAll (DiskModel::listIRFiles(), hrirFolderOf (staging), progress, &copies))
        return fail();

    // A volume gone before its SYS is listed gives no SYS file: a backup the restore would refuse.
    const auto sysFiles = listFiles (juce::File (getDeviceRootPath() + "SYS"), "*");

    if (sysFiles.isEmpty() || ! copyAll (sysFiles, sysFolderOf (staging), nullptr, &copies))
        return fail();

    // The manifest last: a staged backup that holds one is whole.
    if (! BackupManifest::write (staging, copies))
        return fail();

    // The date is made ready beside its file before the old backup goes, so that only a rename
    // is left to fail afterwards.
    dateStaging.deleteFile();

    if (dateStaging.exists() || ! dateStaging.replaceWithText (dateText, false, false, nullptr)
         || dateStaging.getSize() != (juce::int64) dateText.getNumBytesAsUTF8())
        return fail();

    if (! swapIn ({ backupFolder }, {}, {}))
        return fail();

    if (! dateStaging.moveFileTo (dateFile))
    {
        dateStaging.deleteFile();
        return Saved::withoutDate;
    }

    return Saved::yes;
}

bool DeviceBackup::restoreDeviceFiles (const juce::File& sourceFolder, Source source,
                                       const juce::File& swapMarker, const Progress& progress)
{
    try
    {
        // The source is checked whole before anything on the pedal changes.
        const auto irFiles = listFiles (hrirFolderOf (sourceFolder), platform::anyCaseWildcard ("*.hrir"));
        const auto sysFiles = listFiles (sysFolderOf (sourceFolder), "*");

        if (sysFiles.isEmpty())
            return false;

        juce::Array<juce::File> allFiles (irFiles);
        allFiles.addArray (sysFiles);

        if (source == Source::backup && BackupManifest::check (sourceFolder, allFiles).failed())
            return false;

        juce::Array<juce::int64> sizes;

        for (const auto& file : allFiles)
        {
            if (! juce::FileInputStream (file).openedOk())
                return false;

            sizes.add (file.getSize());
        }

        const juce::File root (getDeviceRootPath());

        if (! root.isDirectory())
            return false;

        const auto live = liveFolders (root);
        const auto& irFolder = live.getReference (0);
        const auto& sysFolder = live.getReference (1);

        // A swap that an earlier restore left cut is settled first; refuse while it cannot be.
        if (! finishInterruptedRestore (swapMarker))
            return false;

        recoverBeside (irFolder);
        recoverBeside (sysFolder);

        // Room for the new files beside the old ones, in the volume's own clusters: copy aside
        // and swap when whole.
        if (FreeSpace::getBytesFree (root) >= FreeSpace::getRoomNeeded (sizes, FreeSpace::getBlockSize (root)))
        {
            const auto irStaging = stagingBeside (irFolder);
            const auto sysStaging = stagingBeside (sysFolder);

            const auto copied = irStaging.createDirectory().wasOk() && sysStaging.createDirectory().wasOk()
                             && copyAll (irFiles, irStaging, progress)
                             && copyAll (sysFiles, sysStaging, nullptr);

            if (copied && swapIn (live, swapMarker, root))
                return true;

            irStaging.deleteRecursively();
            sysStaging.deleteRecursively();
            return false;
        }

        // No room for two copies: the pedal's folders are emptied and filled again.
        irFolder.deleteRecursively();
        irFolder.createDirectory();
        sysFolder.deleteRecursively();
        sysFolder.createDirectory();

        return copyAll (irFiles, irFolder, progress) && copyAll (sysFiles, sysFolder, nullptr);
    }
    catch (const SimulatedCut&)
    {
        return false;
    }
}

bool DeviceBackup::finishInterruptedRestore (const juce::File& swapMarker)
{
    if (swapMarker == juce::File() || ! swapMarker.exists())
        return true;

    const auto parsed = juce::JSON::parse (swapMarker.loadFileAsString());
    const auto volumePath = parsed.getProperty ("volume", {}).toString();
    const auto then = parsed.getProperty ("then", {}).toString();
    juce::StringArray folders;

    if (const auto* listed = parsed.getProperty ("folders", {}).getArray())
        for (const auto& name : *listed)
            folders.add (name.toString());

    // Only a marker this program wrote is acted on; anything else is dropped.
    if (! juce::File::isAbsolutePath (volumePath) || (then != "finish" && then != "rollback" && then != "clean")
         || folders != swappedFolders)
    {
        swapMarker.deleteFile();
        return true;
    }

    const juce::File root (volumePath);

    // That volume is not mounted (the pedal is elsewhere or away): the marker waits for it.
    if (! root.isDirectory())
        return true;

    const auto live = liveFolders (root);

    try
    {
        const auto settled = then == "clean" || (then == "finish" && swapForward (live));

        if (settled)
        {
            writeMarker (swapMarker, root, "clean");
            deleteOldCopies (live);
        }
        else
        {
            writeMarker (swapMarker, root, "rollback");

            if (! rollBack (live))
                return false;
        }

        removeMarker (swapMarker);
        return true;
    }
    catch (const SimulatedCut&)
    {
        return false;
    }
}
