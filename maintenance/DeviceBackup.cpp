#include "maintenance/DeviceBackup.h"

#include "core/DeviceRoot.h"
#include "platform/FilePatterns.h"
#include "platform/FreeSpace.h"
#include "stores/DeviceFiles.h"
#include "stores/DiskModel.h"

namespace
{
    juce::Array<juce::File> listFiles (const juce::File& folder, const juce::String& pattern)
    {
        if (! folder.isDirectory())
            return {};

        auto files = folder.findChildFiles (juce::File::findFiles, false, pattern);
        files.sort();
        return files;
    }

    // An earlier run cut between its two renames left the old copy aside: put it back.
    void recoverOld (const juce::File& folder)
    {
        const auto old = DeviceBackup::oldBeside (folder);

        if (! folder.exists() && old.isDirectory())
            old.moveFileTo (folder);

        old.deleteRecursively();
        DeviceBackup::stagingBeside (folder).deleteRecursively();
    }

    bool copyAll (const juce::Array<juce::File>& files, const juce::File& targetFolder,
                  const DeviceBackup::Progress& progress)
    {
        for (int i = 0; i < files.size(); ++i)
        {
            const auto target = targetFolder.getChildFile (files[i].getFileName());

            if (! DeviceFiles::copy (files[i], target) || target.getSize() != files[i].getSize())
                return false;

            if (progress != nullptr)
                progress ((double) ((float) i / (float) files.size()));
        }

        return true;
    }

    // Puts each staged folder in place of its live one; on a failure, puts back what was moved.
    bool swapIn (const juce::Array<juce::File>& live)
    {
        int done = 0;

        for (; done < live.size(); ++done)
        {
            const auto& folder = live.getReference (done);
            const auto old = DeviceBackup::oldBeside (folder);
            const auto hadLive = folder.exists();

            if (hadLive && ! folder.moveFileTo (old))
                break;

            if (! DeviceBackup::stagingBeside (folder).moveFileTo (folder))
            {
                if (hadLive)
                    old.moveFileTo (folder);

                break;
            }
        }

        if (done < live.size())
        {
            for (int i = done; --i >= 0;)
            {
                const auto& folder = live.getReference (i);

                if (DeviceBackup::oldBeside (folder).isDirectory())
                {
                    folder.moveFileTo (DeviceBackup::stagingBeside (folder));
                    DeviceBackup::oldBeside (folder).moveFileTo (folder);
                }
            }

            for (const auto& folder : live)
                DeviceBackup::stagingBeside (folder).deleteRecursively();

            return false;
        }

        for (const auto& folder : live)
            DeviceBackup::oldBeside (folder).deleteRecursively();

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

//==============================================================================
bool DeviceBackup::saveBackup (const juce::File& backupFolder, const juce::File& dateFile,
                               const juce::String& dateText, const Progress& progress)
{
    if (backupFolder.existsAsFile())
        return false;

    recoverOld (backupFolder);
    const auto staging = stagingBeside (backupFolder);

    const auto fail = [&staging]
    {
        staging.deleteRecursively();
        return false;
    };

    if (! staging.getChildFile ("IRFiles").createDirectory() || ! staging.getChildFile ("SYS").createDirectory())
        return fail();

    if (! copyAll (DiskModel::listIRFiles(), hrirFolderOf (staging), progress))
        return fail();

    // A volume gone before its SYS is listed gives no SYS file: a backup the restore would refuse.
    const auto sysFiles = listFiles (juce::File (getDeviceRootPath() + "SYS"), "*");

    if (sysFiles.isEmpty() || ! copyAll (sysFiles, sysFolderOf (staging), nullptr))
        return fail();

    if (! swapIn ({ backupFolder }))
        return fail();

    return dateFile.replaceWithText (dateText, false, false, nullptr);
}

bool DeviceBackup::restoreDeviceFiles (const juce::File& sourceFolder, const Progress& progress)
{
    // The source is checked whole before anything on the pedal changes.
    const auto irFiles = listFiles (hrirFolderOf (sourceFolder), platform::anyCaseWildcard ("*.hrir"));
    const auto sysFiles = listFiles (sysFolderOf (sourceFolder), "*");

    if (sysFiles.isEmpty())
        return false;

    juce::int64 needed = 0;

    for (const auto& list : { irFiles, sysFiles })
    {
        for (const auto& file : list)
        {
            juce::FileInputStream in (file);

            if (! in.openedOk())
                return false;

            needed += file.getSize();
        }
    }

    const juce::File root (getDeviceRootPath());

    if (! root.isDirectory())
        return false;

    const auto irFolder = root.getChildFile ("IRFiles");
    const auto sysFolder = root.getChildFile ("SYS");

    recoverOld (irFolder);
    recoverOld (sysFolder);

    // Room for the new files beside the old ones: copy aside and swap when whole.
    if (FreeSpace::getBytesFree (root) >= needed)
    {
        const auto irStaging = stagingBeside (irFolder);
        const auto sysStaging = stagingBeside (sysFolder);

        const auto copied = irStaging.createDirectory().wasOk() && sysStaging.createDirectory().wasOk()
                         && copyAll (irFiles, irStaging, progress)
                         && copyAll (sysFiles, sysStaging, nullptr);

        if (copied && swapIn ({ irFolder, sysFolder }))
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
