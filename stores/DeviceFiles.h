#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/**
    Reading and writing the pedal's small binary files.

    The pedal's volume can be unplugged at any moment, so every write reports whether all of
    its bytes reached the device: the data is flushed (which syncs it to the device) and the
    file closed before the write counts as done.
*/
namespace DeviceFiles
{
    /** Up to maxBytes from the start of a file; fewer when the file is shorter, none when it
        cannot be opened. */
    juce::MemoryBlock readStart (const juce::File& file, size_t maxBytes);

    /** The little-endian 32-bit word at a byte offset, or 0 when the file does not hold it
        (missing, unreadable or too short). */
    uint32_t readWord (const juce::File& file, int offset);

    /** Overwrites bytes of an existing file in place from offset, without truncating it; the
        file is created when missing (its folder is not). True when every byte was written
        and synced. */
    bool overwrite (const juce::File& file, juce::int64 offset, const void* data, size_t numBytes);

    /** Writes a file that does not exist yet, or replaces one, with exactly these bytes. True
        when every byte was written and synced; a failed write leaves a partial file behind,
        but a file that cannot be opened is left as it was. */
    bool writeWhole (const juce::File& file, const void* data, size_t numBytes);

    /** Writes a new file on the computer rather than on the pedal (an export): false, writing
        nothing, when the file exists already. The bytes are written at once but not synced,
        which for small files costs far more than the write. True when every byte was written;
        a failed write leaves nothing behind. */
    bool writeWholeOnComputer (const juce::File& file, const void* data, size_t numBytes);

    /** Whether replaceWhole syncs the folder after its rename, or leaves that to a caller that
        replaces several files in one folder and syncs it once (syncFolder) after the last. */
    enum class FolderSync { now, byCaller };

    /** Puts exactly these bytes at target, which may or may not exist yet: they are written
        under a temporary name in target's folder, synced, checked for their size and only then
        renamed over target. True when the new file is in place. On a failure the temporary
        file is removed and whatever was at target is left untouched, so an interruption leaves
        either the old file or the whole new one. */
    bool replaceWhole (const juce::File& target, const void* data, size_t numBytes, FolderSync folderSync = FolderSync::now);

    /** Makes the renames in a folder durable; where the file system cannot sync a folder, they
        stand as the system keeps them. */
    void syncFolder (const juce::File& folder);

    /** The same with the bytes of a source file, which is read whole first. False, leaving
        target untouched, when the source cannot be read. */
    bool replaceWhole (const juce::File& target, const juce::File& source);

    /** Copies a file through the same write path as the other operations. */
    bool copy (const juce::File& source, const juce::File& target);

    /** Simulates a device that goes away: after this many more bytes every write fails (the
        write that crosses the limit is cut there). A negative value removes the limit. For tests. */
    void setWriteLimitForTesting (juce::int64 bytesBeforeFailure);

    /** Simulates a pedal that drops writes for a moment: the next this many writes fail and
        write nothing, later ones go through (within the write limit). For tests. */
    void setWriteRefusalsForTesting (int writesToRefuse);

    /** Deletes a file on the pedal. True when no file is left at the path afterwards (also when
        none was there). */
    bool deleteFile (const juce::File& file);

    /** Simulates a file the pedal refuses to delete: after this many more deletions every
        deletion fails and leaves its file. A negative value removes the limit. For tests. */
    void setDeleteLimitForTesting (int deletionsBeforeFailure);
}
