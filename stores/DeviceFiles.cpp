#include "stores/DeviceFiles.h"

#include <atomic>

#include <fcntl.h>
#include <unistd.h>

namespace DeviceFiles
{

namespace
{
    std::atomic<juce::int64> writeLimit { -1 };
    std::atomic<int> writeRefusals { 0 };
    std::atomic<int> deleteLimit { -1 };

    // Returns how many of the bytes may be written under the simulated limit.
    size_t allowedBytes (size_t wanted)
    {
        for (auto refusals = writeRefusals.load(); refusals > 0;)
            if (writeRefusals.compare_exchange_weak (refusals, refusals - 1))
                return 0;

        auto limit = writeLimit.load();

        if (limit < 0)
            return wanted;

        const auto allowed = (size_t) juce::jmin ((juce::int64) wanted, limit);
        writeLimit = limit - (juce::int64) allowed;
        return allowed;
    }

    bool writeAndSync (juce::FileOutputStream& out, const void* data, size_t numBytes)
    {
        const auto allowed = allowedBytes (numBytes);

        if (allowed > 0 && ! out.write (data, allowed))
            return false;

        out.flush();
        return allowed == numBytes && out.getStatus().wasOk();
    }

}

void syncFolder (const juce::File& folder)
{
    const auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}

juce::MemoryBlock readStart (const juce::File& file, size_t maxBytes)
{
    juce::MemoryBlock block;
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return block;

    block.setSize (maxBytes, true);
    const auto got = in.read (block.getData(), (int) maxBytes);
    block.setSize ((size_t) juce::jmax (0, got));
    return block;
}

uint32_t readWord (const juce::File& file, int offset)
{
    const auto start = readStart (file, (size_t) offset + 4);

    if (start.getSize() < (size_t) offset + 4)
        return 0;

    return juce::ByteOrder::littleEndianInt (static_cast<const char*> (start.getData()) + offset);
}

bool overwrite (const juce::File& file, juce::int64 offset, const void* data, size_t numBytes)
{
    if (! file.getParentDirectory().isDirectory())
        return false;

    juce::FileOutputStream out (file);   // opens an existing file without truncating it

    if (! out.openedOk() || ! out.setPosition (offset))
        return false;

    return writeAndSync (out, data, numBytes);
}

bool writeWhole (const juce::File& file, const void* data, size_t numBytes)
{
    if (! file.getParentDirectory().isDirectory())
        return false;

    // Opened before anything is cut, so that a file that cannot be opened (the process out of
    // file handles, say) keeps its old bytes. An existing file opens at its end.
    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return false;

    // Emptied without JUCE's truncate(), which syncs the file before cutting it: a second sync
    // per file, before the data, that a slow volume pays for in every IR written. The one sync
    // after the data makes the new length durable with it.
    if (out.getPosition() > 0 && ::truncate (file.getFullPathName().toRawUTF8(), 0) != 0)
        return false;

    if (! out.setPosition (0))
        return false;

    return writeAndSync (out, data, numBytes);
}

bool writeWholeOnComputer (const juce::File& file, const void* data, size_t numBytes)
{
    if (file.exists() || ! file.getParentDirectory().isDirectory())
        return false;

    bool written = false;

    {
        // A tiny buffer sends the bytes straight to the file system, so that a failure shows in
        // the write itself rather than at a close that reports nothing.
        juce::FileOutputStream out (file, 16);

        if (out.openedOk())
        {
            const auto allowed = allowedBytes (numBytes);
            written = (allowed == 0 || out.write (data, allowed)) && allowed == numBytes && out.getStatus().wasOk();
        }
    }

    // The file did not exist before: what is there now is this write's remains.
    if (! written)
        file.deleteFile();

    return written;
}

bool replaceWhole (const juce::File& target, const void* data, size_t numBytes, FolderSync folderSync)
{
    const auto folder = target.getParentDirectory();

    if (! folder.isDirectory() || target.isDirectory())
        return false;

    // The temporary name keeps the target's name in front so that a leftover is recognisable,
    // and its own extension so that nothing lists it as an IR or bank file.
    const auto fresh = folder.getNonexistentChildFile (target.getFileName() + ".new", "", false);

    // A file system that is nearly full can accept every write and still come up short once
    // the data is flushed: the size is checked on the synced file before it replaces anything.
    if (! writeWhole (fresh, data, numBytes)
         || fresh.getSize() != (juce::int64) numBytes
         || ! fresh.replaceFileIn (target))
    {
        fresh.deleteFile();
        return false;
    }

    if (folderSync == FolderSync::now)
        syncFolder (folder);

    return true;
}

bool replaceWhole (const juce::File& target, const juce::File& source)
{
    juce::MemoryBlock data;

    if (! source.existsAsFile() || ! source.loadFileAsData (data))
        return false;

    return replaceWhole (target, data.getData(), data.getSize());
}

bool copy (const juce::File& source, const juce::File& target)
{
    juce::MemoryBlock data;

    if (! source.loadFileAsData (data))
        return false;

    return writeWhole (target, data.getData(), data.getSize());
}

void setWriteLimitForTesting (juce::int64 bytesBeforeFailure)
{
    writeLimit = bytesBeforeFailure;
}

void setWriteRefusalsForTesting (int writesToRefuse)
{
    writeRefusals = juce::jmax (0, writesToRefuse);
}

bool deleteFile (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return false;

    if (! file.exists())
        return true;

    for (auto limit = deleteLimit.load(); limit >= 0;)
    {
        if (limit == 0)
            return false;

        if (deleteLimit.compare_exchange_weak (limit, limit - 1))
            break;
    }

    return file.deleteFile() && ! file.exists();
}

void setDeleteLimitForTesting (int deletionsBeforeFailure)
{
    deleteLimit = deletionsBeforeFailure;
}

} // namespace DeviceFiles
