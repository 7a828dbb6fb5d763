/*
 * Turns a downloaded zip archive into a factory data folder without writing anything outside a
 * staging folder. Before ZipFile sees the archive, its central directory is walked by hand so that
 * a non-UTF-8 entry name refuses it. Each entry is then sorted into skip, refuse or take, the room
 * needed is checked against the free space and the pedal's volume, and the taken entries are
 * written with exact-size checks. install swaps the staging folder in by two renames, keeping the
 * old folder aside until the new one is in place.
 */
#include "maintenance/FactoryArchive.h"

#include "core/DeviceRoot.h"
#include "maintenance/DeviceBackup.h"
#include "platform/FreeSpace.h"

#include <cstring>

namespace
{
    // Only entries under this folder name are ever taken.
    const juce::String topFolder ("AmberTrace");

    enum class EntryKind { skip, refuse, take };

    // Catches "/x", "\\x" and drive-letter names such as "C:x", which could point outside the
    // staging folder.
    bool isAbsolute (const juce::String& name)
    {
        return name.startsWithChar ('/') || name.startsWithChar ('\\')
            || (name.length() >= 2 && juce::CharacterFunctions::isLetter (name[0]) && name[1] == ':');
    }

    // What to do with one entry, and where it goes inside the staging folder.
    EntryKind classify (const juce::ZipFile::ZipEntry& entry, juce::String& relativePath)
    {
        // Refusals are tested before any take, so a refused name anywhere in the archive fails the
        // whole unpack, even among wanted entries.
        const auto& name = entry.filename;

        if (entry.isSymbolicLink || isAbsolute (name))
            return EntryKind::refuse;

        // Either separator may climb out of the folder on some system.
        for (const auto& element : juce::StringArray::fromTokens (name, "/\\", {}))
            if (element == "..")
                return EntryKind::refuse;

        // Only this exact name is taken from the top folder; any other file directly under it is
        // skipped.
        if (name == topFolder + "/version.bin")
        {
            relativePath = "version.bin";
            return EntryKind::take;
        }

        // The split is on '/' only; a backslash inside the last element is rejected separately
        // below.
        const auto elements = juce::StringArray::fromTokens (name, "/", {});

        // For example, "AmberTrace/SYS/boot.dat" gives three elements and is stored as
        // "SYS/boot.dat". "AmberTrace/SYS/a/b.dat" has four elements and is skipped.
        if (elements.size() == 3 && elements[0] == topFolder
             && (elements[1] == "IRFiles" || elements[1] == "SYS")
             && elements[2].isNotEmpty() && elements[2] != "." && ! elements[2].containsChar ('\\'))
        {
            relativePath = elements[1] + "/" + elements[2];
            return EntryKind::take;
        }

        // Skipped entries are never written and do not fail the archive.
        return EntryKind::skip;
    }

    // Copies exactly `size` bytes of the stream into a new regular file.
    bool writeEntry (juce::InputStream& in, juce::int64 size, const juce::File& target)
    {
        // JUCE's FileOutputStream appends to a file that already exists, so the old file is
        // removed first.
        target.deleteFile();
        juce::FileOutputStream out (target);

        if (! out.openedOk())
            return false;

        juce::HeapBlock<char> buffer (65536);
        juce::int64 written = 0;

        for (;;)
        {
            // One byte more than announced is enough to see an entry that is too long.
            const auto wanted = (int) juce::jmin ((juce::int64) 65536, size + 1 - written);

            // wanted reaches zero only once size + 1 bytes are accounted for.
            if (wanted <= 0)
                break;

            // read may return fewer bytes than asked. For size 100, the first request is 101, the
            // stream gives 100, the next request of 1 gets 0, and the loop ends with written equal
            // to size.
            const auto n = in.read (buffer, wanted);

            if (n <= 0)
                break;

            written += n;

            // Any byte beyond the announced size fails the entry, because the stream is longer
            // than its entry says.
            if (written > size || ! out.write (buffer, (size_t) n))
                return false;
        }

        // Buffered data is flushed first, so a write error shows up in the status.
        out.flush();
        // A stream that ends early leaves written below size and also fails.
        return written == size && ! out.getStatus().failed();
    }

    // ZIP stores its integers little-endian.
    juce::uint32 word32 (const char* p)   { return juce::ByteOrder::littleEndianInt (p); }
    juce::uint16 word16 (const char* p)   { return juce::ByteOrder::littleEndianShort (p); }

    // Only the bytes before the first zero are checked, because reading stops there; a name that
    // is empty or starts with zero passes.
    bool isText (const char* name, size_t length)
    {
        if (auto* zero = std::memchr (name, 0, length))
            length = (size_t) (static_cast<const char*> (zero) - name);

        return length == 0 || juce::CharPointer_UTF8::isValidString (name, (int) length);
    }

    // JUCE's ZipFile reads entry names as UTF-8 without checking them, and its conversion reads
    // past a broken sequence. This walks the central directory the way ZipFile finds and walks
    // it, and says whether every name it would read is valid text.
    bool entryNamesAreText (const juce::File& archive)
    {
        // An archive that cannot be opened returns true here; the unpack that follows is left to
        // find it unreadable.
        juce::FileInputStream file (archive);

        if (! file.openedOk())
            return true;

        juce::BufferedInputStream in (file, 8192);
        const auto total = in.getTotalLength();
        auto pos = total;
        // The end-of-central-directory record is looked for only in the last mebibyte of the file.
        const auto lowestPos = juce::jmax ((juce::int64) 0, pos - 1048576);
        // The 22-byte window leaves room for the 4 bytes carried over from the previous window.
        char buffer[32] = {};
        juce::int64 directory = 0;
        int numEntries = 0;
        bool found = false;

        // Steps backwards through the file in 22-byte windows until the record is found or the
        // search limit is reached.
        while (pos > lowestPos && ! found)
        {
            in.setPosition (pos - 22);
            // pos is taken back from the stream instead of being computed, so the next step starts
            // from where the stream really is.
            pos = in.getPosition();
            // The first 4 bytes of the window read last follow this window directly in the file,
            // so a signature that straddles two windows is still found.
            std::memcpy (buffer + 22, buffer, 4);

            if (in.read (buffer, 22) != 22)
                return true;

            for (int i = 0; i < 22 && ! found; ++i)
            {
                // The standard ZIP end-of-central-directory signature.
                if (word32 (buffer + i) != 0x06054b50)
                    continue;

                found = true;
                in.setPosition (pos + i);
                in.read (buffer, 22);
                // The record holds the entry count at offset 10 and the directory's offset at
                // offset 16.
                numEntries = word16 (buffer + 10);
                directory = (juce::int64) word32 (buffer + 16);

                // If the recorded offset does not hold a central header, the header is accepted 4
                // bytes earlier, as ZipFile also looks for it.
                if (directory >= 4)
                {
                    in.setPosition (directory);

                    if ((juce::uint32) in.readInt() != 0x02014b50)
                    {
                        in.setPosition (directory - 4);

                        if ((juce::uint32) in.readInt() == 0x02014b50)
                            directory -= 4;
                    }
                }
            }
        }

        // With no record found, directory stays 0 and numEntries stays 0, so no name is checked.
        if (directory < 0 || directory >= total)
            return true;

        // Everything from the directory to the end of the file is read, so each header's fields
        // can be taken from memory.
        const auto size = (size_t) (total - directory);
        in.setPosition (directory);
        juce::MemoryBlock header;

        if ((size_t) in.readIntoMemoryBlock (header, (ssize_t) size) != size)
            return true;

        size_t offset = 0;

        // Each central header has 46 fixed bytes, with the name length at 28, the extra-field
        // length at 30 and the comment length at 32; the name follows at 46.
        for (int i = 0; i < numEntries; ++i)
        {
            // A truncated directory ends the check without refusing the archive.
            if (offset + 46 > size)
                break;

            const auto* entry = static_cast<const char*> (header.getData()) + offset;
            const auto nameLength = (size_t) word16 (entry + 28);

            if (offset + 46 + nameLength > size)
                break;

            // One name that is not valid text refuses the whole archive.
            if (! isText (entry + 46, nameLength))
                return false;

            offset += 46 + nameLength + word16 (entry + 30) + word16 (entry + 32);
        }

        return true;
    }

}

// Staging is emptied and its two subfolders are made before anything is read, so leftovers from an
// earlier attempt cannot count towards the checks at the end.
juce::Result FactoryArchive::unpackToStaging (const juce::File& archive, const juce::File& staging)
{
    staging.deleteRecursively();

    if (! staging.createDirectory() || ! staging.getChildFile ("IRFiles").createDirectory()
         || ! staging.getChildFile ("SYS").createDirectory())
        return juce::Result::fail ("cannot make the staging folder");

    // This runs before ZipFile is made, so ZipFile never decodes a broken name.
    if (! entryNamesAreText (archive))
        return juce::Result::fail ("an entry's name is not text");

    juce::ZipFile zip (archive);
    juce::Array<int> taken;
    juce::StringArray targets;
    juce::Array<juce::int64> sizes;

    // Every entry is classified before any is written, so a refused entry later in the archive
    // leaves nothing unpacked.
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        juce::String relative;

        switch (classify (*entry, relative))
        {
            case EntryKind::refuse:
                return juce::Result::fail ("refused entry: " + entry->filename);

            case EntryKind::take:
                // A negative size could not be checked against free space or written exactly.
                if (entry->uncompressedSize < 0)
                    return juce::Result::fail ("bad size: " + entry->filename);

                taken.add (i);
                targets.add (relative);
                sizes.add (entry->uncompressedSize);
                break;

            case EntryKind::skip:
                break;
        }
    }

    // Counted in clusters, as the files will take room here and, restored, on the pedal.
    if (FreeSpace::getRoomNeeded (sizes, FreeSpace::getBlockSize (staging)) > FreeSpace::getBytesFree (staging))
        return juce::Result::fail ("not enough free space");

    // Factory data larger than the pedal's whole volume is no factory data for this pedal.
    const juce::File pedal (getDeviceRootPath());

    // The pedal's volume is checked only when its root folder exists at the moment.
    if (pedal.isDirectory()
         && FreeSpace::getRoomNeeded (sizes, FreeSpace::getBlockSize (pedal)) > FreeSpace::getVolumeSize (pedal))
        return juce::Result::fail ("larger than the pedal's volume");

    // A failure here leaves a partial staging folder; install deletes it.
    for (int k = 0; k < taken.size(); ++k)
    {
        const auto* entry = zip.getEntry (taken[k]);
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (taken[k]));

        if (in == nullptr || ! writeEntry (*in, entry->uncompressedSize, staging.getChildFile (targets[k])))
            return juce::Result::fail ("cannot unpack: " + entry->filename);
    }

    // Both requirements are tested on what was written, so an archive whose only taken entries
    // failed to appear cannot pass.
    if (! staging.getChildFile ("version.bin").existsAsFile())
        return juce::Result::fail ("no version.bin");

    if (staging.getChildFile ("SYS").getNumberOfChildFiles (juce::File::findFiles) == 0)
        return juce::Result::fail ("no SYS file");

    return juce::Result::ok();
}

bool FactoryArchive::install (const juce::File& archive, const juce::File& factoryFolder)
{
    const auto staging = DeviceBackup::stagingBeside (factoryFolder);
    const auto old = DeviceBackup::oldBeside (factoryFolder);

    // Recovery runs first, so a copy left aside by a cut install is back in factoryFolder before
    // it is moved aside again below.
    recoverCutInstall (factoryFolder);

    if (factoryFolder.getParentDirectory().createDirectory().failed()
         || unpackToStaging (archive, staging).failed())
    {
        staging.deleteRecursively();
        return false;
    }

    // There is no old folder on a first install, so only the staging rename is needed.
    const auto hadOld = factoryFolder.exists();

    if (hadOld && ! factoryFolder.moveFileTo (old))
    {
        staging.deleteRecursively();
        return false;
    }

    // If the new folder cannot take the old one's place, the old one is moved back.
    if (! staging.moveFileTo (factoryFolder))
    {
        if (hadOld)
            old.moveFileTo (factoryFolder);

        staging.deleteRecursively();
        return false;
    }

    // The old copy is removed only after the new one is in place. A cut between the two renames
    // leaves it aside, and recoverCutInstall puts it back next time.
    old.deleteRecursively();
    return true;
}

void FactoryArchive::recoverCutInstall (const juce::File& factoryFolder)
{
    DeviceBackup::recoverBeside (factoryFolder);
}

juce::String FactoryArchive::readVersionText (const juce::File& factoryFolder)
{
    juce::FileInputStream in (factoryFolder.getChildFile ("version.bin"));

    if (! in.openedOk())
        return {};

    juce::String text;

    // Reads byte by byte, so stopping at a zero byte or after 255 bytes needs no buffer. For
    // example, the bytes "1.0.3" followed by a zero give "1.0.3".
    for (int i = 0; i < 255; ++i)
    {
        char c = 0;

        if (in.read (&c, 1) != 1 || c == 0)
            break;

        text += juce::String::charToString ((juce::juce_wchar) (unsigned char) c);
    }

    return text;
}
