#pragma once

#include <juce_core/juce_core.h>

/**
    The factory data archive, which comes from the web and is outside input.

    Only its known layout is taken: "AmberTrace/version.bin" and plain-named files directly in
    "AmberTrace/IRFiles/" and "AmberTrace/SYS/" become regular files; other entries
    ("__MACOSX/...", deeper paths, folders) are skipped. A link entry, an absolute name or a ".."
    element refuses the whole archive. Nothing is written outside the staging folder.
*/
namespace FactoryArchive
{
    /** Unpacks into staging (emptied first): "version.bin", "IRFiles/..." and "SYS/..." inside.
        Fails when the archive is refused or unreadable, when an entry does not yield exactly
        the bytes it announces, when the files would not fit the free space (in the volume's
        clusters, with a margin) or the pedal's volume, or when the result lacks "version.bin"
        or a SYS file. */
    juce::Result unpackToStaging (const juce::File& archive, const juce::File& staging);

    /** Unpacks beside factoryFolder and, only when that succeeded, replaces factoryFolder with
        the unpacked copy (the old one is deleted last). On failure factoryFolder is left as it
        was and no staging folder remains. A local copy that an earlier, cut install left aside
        is put back first (recoverCutInstall). */
    bool install (const juce::File& archive, const juce::File& factoryFolder);

    /** An install cut between its renames left the local copy aside and factoryFolder
        missing: puts the copy back, then clears what remains beside factoryFolder. Whatever
        looks for the local copy calls this first, so that such a copy still counts. */
    void recoverCutInstall (const juce::File& factoryFolder);

    /** The version text of a factory data folder's "version.bin": its bytes up to the first
        zero, at most 255, each byte one character; empty when the file is missing. */
    juce::String readVersionText (const juce::File& factoryFolder);
}
