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

    /** How a backup ended. */
    enum class Saved
    {
        no,           ///< failed: the old backup and its date are as they were
        yes,          ///< the new backup and its date are in place
        withoutDate   ///< the new backup is whole and in place, but its date could not be put beside it
    };

    /** Copies every ".hrir" file of the pedal's "IRFiles" and every file directly in its "SYS"
        into a folder beside backupFolder, adds the manifest of what it copied and prepares
        dateText beside dateFile; when every listed file and at least one SYS file were copied,
        swaps the copy in for backupFolder (the old backup is deleted last) and then the date for
        dateFile. Otherwise the old backup and its date stay as they were. A plain file in
        backupFolder's place is left alone and fails the backup. */
    Saved saveBackup (const juce::File& backupFolder, const juce::File& dateFile,
                      const juce::String& dateText, const Progress& progress = nullptr);

    /** What a restore reads from. */
    enum class Source
    {
        backup,       ///< a folder saveBackup wrote: checked against its manifest
        factoryData   ///< the factory data unpacked from the maker's archive
    };

    /** Rewrites the pedal's "IRFiles" and "SYS" from a source folder holding the same two
        folders (the backup, or the factory data): the source's ".hrir" files and every SYS
        file. A source whose "SYS" holds no file, whose files cannot all be read, or, for a
        backup, that does not match its manifest fails before the pedal is touched. When the volume has room for
        the source beside its own files (counted in the volume's clusters), the copies go to
        staging folders that replace the pedal's folders only when complete; swapMarker, a file
        on this computer, records the swap while it runs so that a cut between its renames is
        finished or rolled back by the next restore or finishInterruptedRestore. Without room
        the pedal's folders are emptied first and filled again. */
    bool restoreDeviceFiles (const juce::File& sourceFolder, Source source, const juce::File& swapMarker,
                             const Progress& progress = nullptr);

    /** When swapMarker records a restore's swap that was cut and its volume is mounted, finishes
        the swap (the staged copies were whole before it began) or, where the marker says so or
        finishing fails, puts the old folders back; then removes the marker. Does nothing
        without a marker, and keeps the marker while its volume is not mounted. False when the
        mounted volume could not be settled (the marker stays for the next try). */
    bool finishInterruptedRestore (const juce::File& swapMarker);

    /** An earlier swap of folder cut between its two renames left the old copy aside and
        folder missing: puts it back; then clears what remains beside folder. The copy aside is
        deleted only when folder is a folder in its place; otherwise it is kept. */
    void recoverBeside (const juce::File& folder);

    /** The date text of a backup started at this time: "YYYY/MM/DD". */
    juce::String formatBackupDate (juce::Time time);

    /** Names of the staging and old folders that the restore keeps beside "IRFiles" and "SYS"
        at the volume's root, and the backup beside its folder, while they work. */
    juce::File stagingBeside (const juce::File& folder);
    juce::File oldBeside (const juce::File& folder);

    /** Simulates the program ending (a crash, a power cut) after this many more renames of a
        restore's swap: the restore returns false at once and leaves everything as it is. A
        negative value removes the limit. For tests. */
    void setRenameLimitForTesting (int renamesBeforeCut);
}
