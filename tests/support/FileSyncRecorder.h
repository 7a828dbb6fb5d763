#pragma once

#include <juce_core/juce_core.h>

/**
    Records the syncs (fsync, fdatasync) that the calling thread makes while this exists,
    whoever asks for them: the program's own code or the JUCE streams it writes through. Each
    sync of a file is recorded with the file's size at that moment, which tells a sync after the
    data from one before it.
*/
class FileSyncRecorder
{
public:
    FileSyncRecorder();
    ~FileSyncRecorder();

    /** The size of the file at each sync of a file, in order. */
    const juce::Array<juce::int64>& getFileSizesAtSync() const noexcept   { return fileSizes; }

    /** How many syncs were of a folder. */
    int getFolderSyncs() const noexcept                                    { return folderSyncs; }

    /** Every sync, of files and folders. */
    int getSyncs() const noexcept                                          { return fileSizes.size() + folderSyncs; }

    /** Records a sync of the open file or folder; the test program's sync functions call it. */
    void record (int fd);

private:
    FileSyncRecorder* const previous;
    juce::Array<juce::int64> fileSizes;
    int folderSyncs = 0;

    JUCE_DECLARE_NON_COPYABLE (FileSyncRecorder)
};
