#include "stores/StoresFixture.h"

#include "support/BytesOf.h"
#include "support/FileSyncRecorder.h"
#include "support/TemporaryFolder.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
    juce::MemoryBlock textBytes (const juce::String& text)   { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

    juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (f.getFileName());

        names.sort (false);
        return names;
    }

    // Takes every file handle the process may still open, as a leak of handles would, and gives
    // them back when it goes. The limit is lowered to a few above the handles open now, so that
    // taking the rest is quick.
    class NoFreeFileHandles
    {
    public:
        NoFreeFileHandles()
        {
            if (::getrlimit (RLIMIT_NOFILE, &original) != 0)
                return;

            // A limit already below that (a handle inherited near a low hard limit, which the soft
            // one cannot pass) is left as it is: taking the rest is just as quick.
            auto lowered = original;
            lowered.rlim_cur = std::min (original.rlim_cur, (rlim_t) highestOpenHandle() + 8);

            if (lowered.rlim_cur < original.rlim_cur)
            {
                limited = ::setrlimit (RLIMIT_NOFILE, &lowered) == 0;

                if (! limited)
                    return;
            }

            for (rlim_t i = 0; i < lowered.rlim_cur; ++i)
            {
                const auto fd = ::open ("/dev/null", O_RDONLY | O_CLOEXEC);

                if (fd < 0)
                {
                    exhausted = errno == EMFILE;
                    break;
                }

                taken.push_back (fd);
            }
        }

        ~NoFreeFileHandles()
        {
            for (auto fd : taken)
                ::close (fd);

            if (limited)
                ::setrlimit (RLIMIT_NOFILE, &original);
        }

        /** True once the next open fails for want of a handle. */
        bool isExhausted() const noexcept   { return exhausted; }

    private:
        static int highestOpenHandle()
        {
            int highest = 2;

            if (auto* dir = ::opendir ("/proc/self/fd"))
            {
                while (auto* entry = ::readdir (dir))
                    highest = juce::jmax (highest, juce::String (entry->d_name).getIntValue());

                ::closedir (dir);
            }

            return highest;
        }

        rlimit original {};
        bool limited = false, exhausted = false;
        std::vector<int> taken;
    };
}

TEST (DeviceFilesReplaceWhole, PutsTheWholeFileInPlaceOrLeavesTheTargetAsItWas)
{
    // limit: bytes the device takes before its writes fail (-1: no limit).
    struct Case { const char* name; bool existing; juce::int64 limit; bool expected; };
    const Case cases[] = {
        { "new, written whole",        false, -1, true },
        { "over old, written whole",   true,  -1, true },
        { "new, cut short",            false,  7, false },
        { "over old, cut short",       true,   7, false },
        { "over old, nothing written", true,   0, false },
        { "new, exactly enough room",  false, 26, true },
    };

    for (const auto& c : cases)
    {
        const TemporaryFolder folder;
        const auto target = folder.getFile().getChildFile ("Hall.hrir");
        const auto oldBytes = textBytes ("the IR that was there");
        const auto newBytes = textBytes ("abcdefghijklmnopqrstuvwxyz");

        if (c.existing)
            target.replaceWithData (oldBytes.getData(), oldBytes.getSize());

        DeviceFiles::setWriteLimitForTesting (c.limit);
        const auto result = DeviceFiles::replaceWhole (target, newBytes.getData(), newBytes.getSize());
        DeviceFiles::setWriteLimitForTesting (-1);

        EXPECT_EQ (result, c.expected) << c.name;
        EXPECT_EQ (namesIn (folder.getFile()), c.existing || c.expected ? juce::StringArray { "Hall.hrir" } : juce::StringArray())
            << c.name << ": " << namesIn (folder.getFile()).joinIntoString (", ");

        if (c.expected || c.existing)
        {
            EXPECT_EQ (bytesOf (target), c.expected ? newBytes : oldBytes) << c.name;
        }
    }
}

TEST (DeviceFilesReplaceWhole, TakesTheBytesOfASourceFile)
{
    const TemporaryFolder folder;
    const auto source = folder.getFile().getChildFile ("Source.hrir");
    const auto target = folder.getFile().getChildFile ("Target/Hall.hrir");
    target.getParentDirectory().createDirectory();
    target.replaceWithText ("old");

    // A source that cannot be read, and a folder that does not exist: nothing changes.
    EXPECT_FALSE (DeviceFiles::replaceWhole (target, source));
    EXPECT_FALSE (DeviceFiles::replaceWhole (folder.getFile().getChildFile ("Missing/Hall.hrir"), source));
    EXPECT_EQ (target.loadFileAsString(), "old");

    source.replaceWithText ("new IR");
    EXPECT_TRUE (DeviceFiles::replaceWhole (target, source));
    EXPECT_EQ (target.loadFileAsString(), "new IR");
    EXPECT_EQ (namesIn (target.getParentDirectory()), juce::StringArray { "Hall.hrir" });
}

TEST (DeviceFilesWrites, SyncEachFileOnceAfterItsData)
{
    // A sync costs most on the pedal's USB volume: each file's data is synced once, when all
    // of it is there (the size at the sync tells), and a replacement's folder once for its rename.
    enum class Write { whole, replace, overwrite };
    struct Case { const char* name; Write write; const char* oldText; int folderSyncs; };
    const Case cases[] = {
        { "whole, new",                  Write::whole,     nullptr,                                        0 },
        { "whole, over a longer file",   Write::whole,     "an older IR that was longer than the new one", 0 },
        { "whole, over a shorter file",  Write::whole,     "older",                                        0 },
        { "replace, new",                Write::replace,   nullptr,                                        1 },
        { "replace, over a file",        Write::replace,   "the IR that was there",                        1 },
        { "overwrite, new",              Write::overwrite, nullptr,                                        0 },
    };

    for (const auto& c : cases)
    {
        const TemporaryFolder folder;
        const auto target = folder.getFile().getChildFile ("Hall.hrir");
        const auto newBytes = textBytes ("abcdefghijklmnopqrstuvwxyz");

        if (c.oldText != nullptr)
        {
            ASSERT_TRUE (target.replaceWithText (c.oldText)) << c.name;
        }

        const FileSyncRecorder syncs;
        const auto written = c.write == Write::whole     ? DeviceFiles::writeWhole (target, newBytes.getData(), newBytes.getSize())
                           : c.write == Write::replace   ? DeviceFiles::replaceWhole (target, newBytes.getData(), newBytes.getSize())
                                                         : DeviceFiles::overwrite (target, 0, newBytes.getData(), newBytes.getSize());

        EXPECT_TRUE (written) << c.name;
        EXPECT_EQ (bytesOf (target), newBytes) << c.name;

        juce::StringArray sizesAtSync;

        for (auto size : syncs.getFileSizesAtSync())
            sizesAtSync.add (juce::String (size));

        EXPECT_EQ (sizesAtSync.joinIntoString (", "), juce::String (newBytes.getSize())) << c.name << ": the file's size at each sync";
        EXPECT_EQ (syncs.getFolderSyncs(), c.folderSyncs) << c.name;
    }
}

TEST (DeviceFilesWrites, AWholeWriteThatCannotOpenItsFileLeavesTheOldBytes)
{
    const TemporaryFolder folder;
    const auto target = folder.getFile().getChildFile ("PresetA.bin");
    const auto oldBytes = textBytes ("the bank that was there");
    const auto newBytes = textBytes ("abcdefghijklmnopqrstuvwxyz");
    ASSERT_TRUE (target.replaceWithData (oldBytes.getData(), oldBytes.getSize()));

    bool written = true;

    {
        const NoFreeFileHandles handles;
        ASSERT_TRUE (handles.isExhausted());
        written = DeviceFiles::writeWhole (target, newBytes.getData(), newBytes.getSize());
    }

    EXPECT_FALSE (written);
    EXPECT_EQ (bytesOf (target), oldBytes) << "a write that never opened its file must not have emptied it";
}

using DeviceFilesTest = StoresTest;

TEST_F (DeviceFilesTest, AFavouritesWriteThatFailsKeepsTheOldFile)
{
    volume->addIR ("A", 2, 0.5, 1);
    volume->addIR ("B", 2, 0.5, 2);
    listVolumeIRs();
    ASSERT_TRUE (disk().setFavourite (true, 0));
    const auto before = fileBytes ("FavIR.bin");

    // The new file is cut short: the old one must still be whole, not deleted or half written.
    DeviceFiles::setWriteLimitForTesting (20);
    EXPECT_FALSE (disk().setFavourite (true, 1));
    DeviceFiles::setWriteLimitForTesting (-1);

    EXPECT_EQ (fileBytes ("FavIR.bin"), before);
    EXPECT_EQ (namesIn (volume->getRoot().getChildFile ("SYS")), juce::StringArray { "FavIR.bin" });
}
