#include "support/FileSyncRecorder.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
    thread_local FileSyncRecorder* recorder = nullptr;

    void recordSync (int fd)
    {
        if (recorder != nullptr)
            recorder->record (fd);
    }
}

FileSyncRecorder::FileSyncRecorder()
    : previous (recorder)
{
    recorder = this;
}

FileSyncRecorder::~FileSyncRecorder()
{
    recorder = previous;
}

void FileSyncRecorder::record (int fd)
{
    struct stat info {};

    if (::fstat (fd, &info) != 0)
        return;

    if (S_ISDIR (info.st_mode))
        ++folderSyncs;
    else
        fileSizes.add ((juce::int64) info.st_size);
}

// The test programs link the program's code and JUCE's statically, so these definitions come
// before the C library's for both: every sync in the process passes here on its way to the
// system.
extern "C" int fsync (int fd)
{
    recordSync (fd);
    return (int) ::syscall (SYS_fsync, fd);
}

extern "C" int fdatasync (int fd)
{
    recordSync (fd);
    return (int) ::syscall (SYS_fdatasync, fd);
}
