// A factory data archive that may hold anything, unpacked and installed over a local copy.
// Whatever it holds: nothing is written outside the staging folder nor past the sizes its
// entries announce, no link is made, a refused archive leaves the local copy as it was and no
// staging behind, and an accepted one has the layout the restore needs.
//
// Input: the archive's bytes.
// libFuzzer: -max_len=131072
#include "fuzz/FuzzSupport.h"

#include "maintenance/FactoryArchive.h"

namespace
{
    bool holdsLink (const juce::File& folder)
    {
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
            if (entry.getFile().isSymbolicLink())
                return true;

        return false;
    }

    juce::int64 bytesIn (const juce::File& folder)
    {
        juce::int64 total = 0;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
            total += entry.getFileSize();

        return total;
    }

    // What the archive's entries announce, together: the unpack never writes more.
    juce::int64 announcedBytes (const juce::File& archive)
    {
        juce::ZipFile zip (archive);
        juce::int64 total = 0;

        for (int i = 0; i < zip.getNumEntries(); ++i)
            total += juce::jmax ((juce::int64) 0, zip.getEntry (i)->uncompressedSize);

        return total;
    }

    juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());

        names.sort (false);
        return names;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto zone = fuzz::getScratchFolder().getChildFile ("archive-zone");
    zone.deleteRecursively();

    const auto maker = zone.getChildFile ("Morvek");
    const auto factory = maker.getChildFile ("AmberTrace");
    factory.getChildFile ("SYS").createDirectory();
    factory.getChildFile ("IRFiles").createDirectory();
    fuzz::writeFile (factory.getChildFile ("version.bin"), "0.9", 3);
    fuzz::writeFile (factory.getChildFile ("SYS/PresetA.bin"), "local", 5);

    const auto archive = maker.getChildFile ("Duskwave.zip");
    fuzz::writeInput (archive, data, size);

    const auto localCopy = fuzz::snapshotTree (factory);

    // The unpack alone, into a staging folder of its own.
    const auto staging = maker.getChildFile (".staging");
    const auto unpacked = FactoryArchive::unpackToStaging (archive, staging).wasOk();
    fuzz::check (! holdsLink (zone), "no link is made");
    fuzz::check (namesIn (maker) == juce::StringArray (".staging", "AmberTrace", "Duskwave.zip"), "nothing is written outside the staging folder");
    fuzz::check (namesIn (zone) == juce::StringArray ("Morvek"), "nothing is written above the maker folder");
    fuzz::check (fuzz::snapshotTree (factory) == localCopy, "the unpack leaves the local copy alone");
    // (Only once something was written: the unpack reads the entries with ZipFile only after it
    // has checked their names, which ZipFile takes as text unchecked.)
    const auto written = bytesIn (staging);
    fuzz::check (written == 0 || written <= announcedBytes (archive), "no entry is written past the size it announces");

    if (unpacked)
        fuzz::check (staging.getChildFile ("version.bin").existsAsFile()
                       && staging.getChildFile ("SYS").getNumberOfChildFiles (juce::File::findFiles) > 0,
                     "an accepted archive has version.bin and a SYS file");

    staging.deleteRecursively();

    // The install over the local copy.
    const auto installed = FactoryArchive::install (archive, factory);
    fuzz::check (installed == unpacked, "the install accepts what the unpack accepts");
    fuzz::check (! holdsLink (zone), "no link is made");
    fuzz::check (namesIn (maker) == juce::StringArray ("AmberTrace", "Duskwave.zip"), "no staging is left behind");

    if (! installed)
        fuzz::check (fuzz::snapshotTree (factory) == localCopy, "a refused archive leaves the local copy whole");

    zone.deleteRecursively();
    return 0;
}
