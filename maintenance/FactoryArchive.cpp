#include "maintenance/FactoryArchive.h"

#include "maintenance/FreeSpace.h"

namespace
{
    const juce::String topFolder ("AmberTrace");

    enum class EntryKind { skip, refuse, take };

    bool isAbsolute (const juce::String& name)
    {
        return name.startsWithChar ('/') || name.startsWithChar ('\\')
            || (name.length() >= 2 && juce::CharacterFunctions::isLetter (name[0]) && name[1] == ':');
    }

    // What to do with one entry, and where it goes inside the staging folder.
    EntryKind classify (const juce::ZipFile::ZipEntry& entry, juce::String& relativePath)
    {
        const auto& name = entry.filename;

        if (entry.isSymbolicLink || isAbsolute (name))
            return EntryKind::refuse;

        // Either separator may climb out of the folder on some system.
        for (const auto& element : juce::StringArray::fromTokens (name, "/\\", {}))
            if (element == "..")
                return EntryKind::refuse;

        if (name == topFolder + "/version.bin")
        {
            relativePath = "version.bin";
            return EntryKind::take;
        }

        const auto elements = juce::StringArray::fromTokens (name, "/", {});

        if (elements.size() == 3 && elements[0] == topFolder
             && (elements[1] == "IRFiles" || elements[1] == "SYS")
             && elements[2].isNotEmpty() && elements[2] != "." && ! elements[2].containsChar ('\\'))
        {
            relativePath = elements[1] + "/" + elements[2];
            return EntryKind::take;
        }

        return EntryKind::skip;
    }

    // Copies exactly `size` bytes of the stream into a new regular file.
    bool writeEntry (juce::InputStream& in, juce::int64 size, const juce::File& target)
    {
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

            if (wanted <= 0)
                break;

            const auto n = in.read (buffer, wanted);

            if (n <= 0)
                break;

            written += n;

            if (written > size || ! out.write (buffer, (size_t) n))
                return false;
        }

        out.flush();
        return written == size && ! out.getStatus().failed();
    }

    juce::File stagingBeside (const juce::File& folder, const char* suffix)
    {
        return folder.getParentDirectory().getChildFile ("." + folder.getFileName() + suffix);
    }
}

juce::Result FactoryArchive::unpackToStaging (const juce::File& archive, const juce::File& staging)
{
    staging.deleteRecursively();

    if (! staging.createDirectory() || ! staging.getChildFile ("IRFiles").createDirectory()
         || ! staging.getChildFile ("SYS").createDirectory())
        return juce::Result::fail ("cannot make the staging folder");

    juce::ZipFile zip (archive);
    juce::Array<int> taken;
    juce::StringArray targets;
    juce::int64 total = 0;

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        juce::String relative;

        switch (classify (*entry, relative))
        {
            case EntryKind::refuse:
                return juce::Result::fail ("refused entry: " + entry->filename);

            case EntryKind::take:
                if (entry->uncompressedSize < 0)
                    return juce::Result::fail ("bad size: " + entry->filename);

                taken.add (i);
                targets.add (relative);
                total += entry->uncompressedSize;
                break;

            case EntryKind::skip:
                break;
        }
    }

    if (total > FreeSpace::getBytesFree (staging))
        return juce::Result::fail ("not enough free space");

    for (int k = 0; k < taken.size(); ++k)
    {
        const auto* entry = zip.getEntry (taken[k]);
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (taken[k]));

        if (in == nullptr || ! writeEntry (*in, entry->uncompressedSize, staging.getChildFile (targets[k])))
            return juce::Result::fail ("cannot unpack: " + entry->filename);
    }

    if (! staging.getChildFile ("version.bin").existsAsFile())
        return juce::Result::fail ("no version.bin");

    if (staging.getChildFile ("SYS").getNumberOfChildFiles (juce::File::findFiles) == 0)
        return juce::Result::fail ("no SYS file");

    return juce::Result::ok();
}

bool FactoryArchive::install (const juce::File& archive, const juce::File& factoryFolder)
{
    const auto staging = stagingBeside (factoryFolder, "-staging");
    const auto old = stagingBeside (factoryFolder, "-old");

    // What an earlier, interrupted attempt left.
    old.deleteRecursively();

    if (factoryFolder.getParentDirectory().createDirectory().failed()
         || unpackToStaging (archive, staging).failed())
    {
        staging.deleteRecursively();
        return false;
    }

    const auto hadOld = factoryFolder.exists();

    if (hadOld && ! factoryFolder.moveFileTo (old))
    {
        staging.deleteRecursively();
        return false;
    }

    if (! staging.moveFileTo (factoryFolder))
    {
        if (hadOld)
            old.moveFileTo (factoryFolder);

        staging.deleteRecursively();
        return false;
    }

    old.deleteRecursively();
    return true;
}

juce::String FactoryArchive::readVersionText (const juce::File& factoryFolder)
{
    juce::FileInputStream in (factoryFolder.getChildFile ("version.bin"));

    if (! in.openedOk())
        return {};

    juce::String text;

    for (int i = 0; i < 255; ++i)
    {
        char c = 0;

        if (in.read (&c, 1) != 1 || c == 0)
            break;

        text += juce::String::charToString ((juce::juce_wchar) (unsigned char) c);
    }

    return text;
}
