/*
 * Records and verifies what a backup holds. write computes each staged file's size and CRC-32 with
 * readChecksum and stores them as JSON under names relative to the backup folder. check reads that
 * manifest back through readManifest, recomputes every file's checksum and compares. The CRC table
 * is built once on first use and shared by every readChecksum call. A folder without a manifest
 * falls back to checkWithoutManifest, which only confirms that each file opens and that the store
 * files have their fixed sizes.
 */
#include "maintenance/BackupManifest.h"

#include "stores/PresetModel.h"

#include <array>
#include <map>

namespace
{
    const std::array<juce::uint32, 256>& crcTable()
    {
        // Built once, on the first call, by a lambda in a function-local static initialiser, so
        // concurrent first callers all see one finished table.
        static const auto table = []
        {
            std::array<juce::uint32, 256> t {};

            for (juce::uint32 i = 0; i < 256; ++i)
            {
                // Each entry is the remainder of one byte value after eight shift-and-xor steps,
                // so readChecksum can advance a whole byte per lookup.
                auto c = i;

                for (int k = 0; k < 8; ++k)
                    c = (c & 1) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;

                t[i] = c;
            }

            return t;
        }();

        return table;
    }

    juce::String relativeName (const juce::File& file, const juce::File& folder)
    {
        // getRelativePathFrom uses the platform's separator; turning backslashes into '/' makes
        // Windows names match the manifest's form, e.g. SYS\PresetA.bin becomes SYS/PresetA.bin.
        return file.getRelativePathFrom (folder).replaceCharacter ('\\', '/');
    }

    struct Listed
    {
        juce::int64 size = 0;
        juce::uint32 crc = 0;
    };

    // The manifest is our own file but may be damaged like any other: anything unexpected in
    // it refuses the backup.
    bool readManifest (const juce::File& file, std::map<juce::String, Listed>& listed)
    {
        // 1 << 22 is 4,194,304 bytes; a larger file is refused before it is loaded into memory.
        constexpr juce::int64 largestManifest = 1 << 22;   // far above 1024 IRs and the SYS files

        if (file.getSize() > largestManifest)
            return false;

        const auto parsed = juce::JSON::parse (file.loadFileAsString());
        // A parse failure, or a root without a "files" array, gives nullptr, which refuses the
        // manifest.
        const auto* files = parsed.getProperty ("files", {}).getArray();

        if (files == nullptr)
            return false;

        for (const auto& entry : *files)
        {
            const auto name = entry.getProperty ("name", {});
            const auto size = entry.getProperty ("size", {});
            const auto crc = entry.getProperty ("crc32", {});

            // A JSON number may arrive as int or int64 depending on its magnitude, so both are
            // accepted.
            if (! name.isString() || ! (size.isInt() || size.isInt64()) || ! crc.isString())
                return false;

            const auto crcText = crc.toString();

            // Requires exactly eight lowercase hex digits, as write produces them. A repeated name
            // is refused, so the map's size counts distinct files for the comparison in check.
            if (crcText.length() != 8 || ! crcText.containsOnly ("0123456789abcdef")
                 || (juce::int64) size < 0 || listed.count (name.toString()) != 0)
                return false;

            listed[name.toString()] = { (juce::int64) size, (juce::uint32) crcText.getHexValue32() };
        }

        return true;
    }

    bool isNamed (const juce::File& file, std::initializer_list<const char*> names)
    {
        for (const auto* name : names)
            if (file.getFileName().equalsIgnoreCase (name))
                return true;

        return false;
    }

    // What a backup without a manifest allows: the stores always write their preset and order
    // files whole, at these sizes.
    juce::Result checkWithoutManifest (const juce::Array<juce::File>& files)
    {
        for (const auto& file : files)
        {
            juce::FileInputStream in (file);

            if (! in.openedOk())
                return juce::Result::fail ("cannot read " + file.getFileName());

            const auto size = file.getSize();

            // Names compare case-insensitively; files with any other name only need to open.
            if (isNamed (file, { "PresetA.bin", "PresetB.bin" }) && size != PresetModel::bankFileBytes)
                return juce::Result::fail ("preset file of the wrong size: " + file.getFileName());

            if (isNamed (file, { "IndexA.bin", "IndexB.bin" }) && size != PresetModel::orderFileBytes)
                return juce::Result::fail ("order file of the wrong size: " + file.getFileName());
        }

        return juce::Result::ok();
    }
}

juce::File BackupManifest::getFile (const juce::File& backupFolder)
{
    return backupFolder.getChildFile ("manifest.json");
}

bool BackupManifest::readChecksum (const juce::File& file, juce::uint32& crc, juce::int64& size)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    const auto& table = crcTable();
    juce::HeapBlock<juce::uint8> buffer (65536);
    // CRC-32 conditioning starts from all ones and inverts at the end; each byte is folded into
    // the low eight bits and indexes the table.
    juce::uint32 c = 0xffffffffu;
    size = 0;

    for (;;)
    {
        const auto n = in.read (buffer, 65536);

        if (n < 0)
            return false;

        if (n == 0)
            break;

        for (int i = 0; i < n; ++i)
            c = table[(c ^ buffer[i]) & 0xff] ^ (c >> 8);

        size += n;
    }

    crc = c ^ 0xffffffffu;
    // A stream that stopped early, or a file whose length changed while it was being read, gives a
    // count different from getTotalLength and so returns false.
    return in.isExhausted() && size == in.getTotalLength();
}

bool BackupManifest::write (const juce::File& backupFolder, const juce::Array<juce::File>& files)
{
    juce::Array<juce::var> entries;

    for (const auto& file : files)
    {
        juce::uint32 crc = 0;
        juce::int64 size = 0;

        // A file outside the folder would get a relative name climbing out of it, so it fails the
        // whole write.
        if (! file.isAChildOf (backupFolder) || ! readChecksum (file, crc, size))
            return false;

        auto* entry = new juce::DynamicObject();
        entry->setProperty ("name", relativeName (file, backupFolder));
        entry->setProperty ("size", size);
        // Padded because readManifest accepts only eight digits: a CRC of 0x1f is written as
        // "0000001f".
        entry->setProperty ("crc32", juce::String::toHexString ((int) crc).paddedLeft ('0', 8));
        entries.add (juce::var (entry));
    }

    auto* root = new juce::DynamicObject();
    root->setProperty ("files", entries);

    const auto text = juce::JSON::toString (juce::var (root));
    const auto file = getFile (backupFolder);
    // Returns replaceWithText's result, so a manifest that could not be written fails the write,
    // and saveBackup then drops the staged copy.
    return file.replaceWithText (text, false, false, nullptr);
}

juce::Result BackupManifest::check (const juce::File& backupFolder, const juce::Array<juce::File>& files)
{
    const auto manifest = getFile (backupFolder);

    if (! manifest.exists())
        return checkWithoutManifest (files);

    std::map<juce::String, Listed> listed;

    if (! readManifest (manifest, listed))
        return juce::Result::fail ("the backup's manifest is damaged");

    // Every listed file must be among those taken: a listed file gone means a partial backup.
    if (listed.size() != (size_t) files.size())
        return juce::Result::fail ("the backup's files differ from its manifest");

    for (const auto& file : files)
    {
        // Looked up by the same '/'-separated relative name that write stored.
        const auto found = listed.find (relativeName (file, backupFolder));

        if (found == listed.end())
            return juce::Result::fail ("not in the manifest: " + file.getFileName());

        juce::uint32 crc = 0;
        juce::int64 size = 0;

        // Each file is read in full again; both its size and its CRC must match, not just its
        // presence.
        if (! readChecksum (file, crc, size) || size != found->second.size || crc != found->second.crc)
            return juce::Result::fail ("damaged in the backup: " + file.getFileName());
    }

    return juce::Result::ok();
}
