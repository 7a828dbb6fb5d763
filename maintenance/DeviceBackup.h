#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/**
    Backup of the pedal's files to this computer and their restore onto the pedal, as plain
    functions that the progress windows run on their workers (and tests call directly).

    Both work beside what they replace and swap the new copy in only when it is whole, so that a
    cut (the pedal unplugged, a full disk) leaves the old backup, or the pedal's own folders,
    as they were.
*/
namespace DeviceBackup
{
    /** Told the progress, 0…1, after each IR file. */
    using Progress = std::function<void (double)>;

    /** Copies every ".hrir" file of the pedal's "IRFiles" and every file directly in its "SYS"
        into a folder beside backupFolder; when every listed file and at least one SYS file were
        copied, swaps it in for backupFolder (the old backup is deleted last) and writes
        dateText to dateFile. Otherwise the old backup and its date stay as they were. A plain
        file in backupFolder's place is left alone and fails the backup. */
    bool saveBackup (const juce::File& backupFolder, const juce::File& dateFile,
                     const juce::String& dateText, const Progress& progress = nullptr);

    /** Rewrites the pedal's "IRFiles" and "SYS" from a source folder holding the same two
        folders (the backup, or the factory data): the source's ".hrir" files and every SYS
        file. A source whose "SYS" holds no file, or whose files cannot all be read, fails before
        the pedal is touched. When the volume has room for the source beside its own files, the
        copies go to staging folders that replace the pedal's folders only when complete;
        without room the pedal's folders are emptied first and filled again. */
    bool restoreDeviceFiles (const juce::File& sourceFolder, const Progress& progress = nullptr);

    /** The date text of a backup started at this time: "YYYY/MM/DD". */
    juce::String formatBackupDate (juce::Time time);

    /** Names of the staging and old folders that the restore keeps beside "IRFiles" and "SYS"
        at the volume's root, and the backup beside its folder, while they work. */
    juce::File stagingBeside (const juce::File& folder);
    juce::File oldBeside (const juce::File& folder);
}
