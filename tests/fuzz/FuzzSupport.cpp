#include "fuzz/FuzzSupport.h"

#include "support/StoresReset.h"
#include "support/TemporaryFolder.h"

#include "core/ConstVar.h"
#include "core/DeviceRoot.h"
#include "platform/UserFolders.h"
#include "stores/DeviceFiles.h"
#include "stores/DiskModel.h"
#include "stores/PresetModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

// Every fuzz target runs with JUCE set up once and with the user's folders in a temporary
// folder, as the test suite does.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // The stores sync every write to the device; on a memory file system that costs nothing,
    // which keeps the executions per second up. TMPDIR set by the caller wins.
    if (std::getenv ("TMPDIR") == nullptr && juce::File ("/dev/shm").isDirectory())
        setenv ("TMPDIR", "/dev/shm", 0);

    // The program's diagnostics go to standard output, thousands of lines a second here;
    // libFuzzer reports on standard error.
    if (std::getenv ("AMBER_FUZZ_VERBOSE") == nullptr)
        if (std::freopen ("/dev/null", "w", stdout) == nullptr)
            std::fprintf (stderr, "could not silence standard output\n");

    static const TemporaryFolder home;
    platform::setUserFoldersRootForTesting (home.getFile());
    fuzz::getScratchFolder();

    // JUCE is shut down by an exit handler registered once the stores exist: it then runs
    // before the statics that JUCE's shut-down and leak checks still use are destroyed (a
    // static initialiser would run after them).
    juce::initialiseJuce_GUI();
    ConstVar::getInstance();
    DiskModel::getInstance();
    PresetModel::getInstance();
    std::atexit ([] { juce::shutdownJuce_GUI(); });
    return 0;
}

namespace fuzz
{

void check (bool condition, const char* what)
{
    if (condition)
        return;

    std::fprintf (stderr, "==== fuzz check failed: %s\n", what);
    std::fflush (stderr);
    std::abort();
}

const juce::File& getScratchFolder()
{
    static const TemporaryFolder scratch;
    return scratch.getFile();
}

bool writeFile (const juce::File& file, const void* data, size_t size)
{
    // replaceWithData would delete the file for no bytes; an empty file is an input too.
    if (file.isDirectory() || ! file.deleteFile())
        return false;

    juce::FileOutputStream out (file);
    return out.openedOk() && (size == 0 || out.write (data, size));
}

void writeInput (const juce::File& file, const uint8_t* data, size_t size)
{
    check (writeFile (file, data, size), "the input could be written to a scratch file");
}

//==============================================================================
namespace
{
    constexpr size_t largestWholeFile = 65536;

    std::string digest (const std::string& bytes)
    {
        return "size " + std::to_string (bytes.size()) + ", hash " + std::to_string (std::hash<std::string> {} (bytes));
    }

    TreeSnapshot readTree (const juce::File& folder, size_t largestWhole)
    {
        TreeSnapshot files;

        if (! folder.isDirectory())
            return files;

        static std::string buffer;

        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
        {
            const auto relative = entry.getRelativePathFrom (folder);

            if (entry.isDirectory())
            {
                files[relative + "/"] = {};
                continue;
            }

            juce::FileInputStream in (entry);
            buffer.resize (in.openedOk() ? (size_t) juce::jmax ((juce::int64) 0, in.getTotalLength()) : 0);

            if (! buffer.empty())
                buffer.resize ((size_t) juce::jmax (0, in.read (buffer.data(), (int) buffer.size())));

            files[relative] = buffer.size() <= largestWhole ? buffer : digest (buffer);
        }

        return files;
    }
}

TreeSnapshot snapshotTree (const juce::File& folder)
{
    return readTree (folder, std::numeric_limits<size_t>::max());
}

TreeSnapshot fingerprintTree (const juce::File& folder)
{
    return readTree (folder, largestWholeFile);
}

void restoreTree (const juce::File& folder, const TreeSnapshot& snapshot, const TreeSnapshot& wanted)
{
    const auto current = fingerprintTree (folder);

    // What the snapshot does not hold goes, deepest first; then what differs is written back.
    for (auto it = current.rbegin(); it != current.rend(); ++it)
        if (wanted.count (it->first) == 0)
            folder.getChildFile (it->first).deleteRecursively();

    for (const auto& [path, bytes] : snapshot)
    {
        const auto file = folder.getChildFile (path);
        const auto known = current.find (path);

        if (path.endsWithChar ('/'))
        {
            file.createDirectory();
        }
        else if (known == current.end() || known->second != wanted.at (path))
        {
            file.getParentDirectory().createDirectory();
            file.deleteRecursively();
            check (writeFile (file, bytes.data(), bytes.size()), "a snapshot file could be written back");
        }
    }
}

//==============================================================================
void checkBankSurvivesSave()
{
    auto& presets = *PresetModel::getInstance();
    const juce::File sys (getDeviceRootPath() + "SYS");

    if (! presets.isBankLoaded())
    {
        const auto before = snapshotTree (sys);
        check (! presets.savePresets() && ! presets.savePresetOrder(), "a save without a loaded bank is refused");
        check (snapshotTree (sys) == before, "a refused save writes nothing");
        return;
    }

    // Whether the load found a bank: a volume without any bank file is saved to as it is.
    const auto bankWasRead = sys.getChildFile ("PresetA.bin").existsAsFile() || sys.getChildFile ("PresetB.bin").existsAsFile();

    // The bank file the store's contents make.
    juce::MemoryOutputStream image;
    image.writeInt (presets.presetCount);
    image.writeInt (presets.recordSize);
    image.write (presets.headerBlock, sizeof (presets.headerBlock));
    image.write (presets.records, sizeof (presets.records));

    const auto order = presets.presetOrder;
    auto changedOrder = order;
    changedOrder.swap (0, PresetModel::numSlots - 1);
    presets.presetOrder = changedOrder;

    const auto bankSaved = presets.savePresets();
    const auto orderSaved = presets.savePresetOrder();

    if (bankSaved)
    {
        const auto selector = sys.getChildFile ("option.bin");
        const auto current = sys.getChildFile (DeviceFiles::readWord (selector, 0) != 0 ? "PresetB.bin" : "PresetA.bin");
        const auto written = DeviceFiles::readStart (current, image.getDataSize());
        check (written.getSize() == image.getDataSize() && std::memcmp (written.getData(), image.getData(), written.getSize()) == 0,
               "a saved bank is current and holds the store's records");
    }

    // A save that reached the volume must be what loads; one that failed must leave the copy
    // that loaded before. Loading names each record's IR from the IR list, so the names are
    // compared apart.
    presets.clearRecords();
    const auto reloaded = presets.loadPresetFiles();

    if (bankSaved || bankWasRead)
    {
        check (reloaded, "a bank loads back after a save");

        const auto* saved = reinterpret_cast<const PresetRecord*> (static_cast<const char*> (image.getData()) + 8 + PresetModel::headerBlockBytes);
        const auto& irList = DiskModel::getInstance()->irList;

        for (int i = 0; i < PresetModel::numSlots; ++i)
        {
            auto loaded = presets.records[i];
            const auto name = loaded.getIRNameText();
            std::memcpy (loaded.irName, saved[i].irName, sizeof (loaded.irName));
            check (std::memcmp (&loaded, &saved[i], sizeof (loaded)) == 0, "the records load back as saved");
            check (name == PresetRecord::missingIRName
                     || std::any_of (irList.begin(), irList.end(), [&] (const IRInfo& entry) { return entry.id == loaded.getIRId(); }),
                   "a loaded record names an IR of the list or none");
        }

        check (std::memcmp (presets.headerBlock, static_cast<const char*> (image.getData()) + 8, PresetModel::headerBlockBytes) == 0,
               "the header block loads back");
        check (presets.presetCount == (int32_t) juce::ByteOrder::littleEndianInt (image.getData())
                 && presets.recordSize == (int32_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (image.getData()) + 4),
               "the leading words load back");
        check (presets.presetOrder == (orderSaved ? changedOrder : order), "the order loads back as saved");
    }
    else
    {
        check (! reloaded, "no bank appears from a failed save");
    }

    check (presets.isBankLoaded(), "the store stays loaded");
}

} // namespace fuzz
