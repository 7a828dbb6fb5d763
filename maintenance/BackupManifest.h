#pragma once

#include <juce_core/juce_core.h>

/**
    The list of files a backup holds, with their sizes and CRC-32s, written last into the staged
    backup so that a restore can prove the backup whole before it touches the pedal.

    It lives in the backup folder as "manifest.json": {"files": [{"name": "SYS/PresetA.bin",
    "size": 38464, "crc32": "1a2b3c4d"}, ...]}, names relative to the folder with '/' between
    their elements.
*/
namespace BackupManifest
{
    /** The manifest's file inside a backup folder. */
    juce::File getFile (const juce::File& backupFolder);

    /** The CRC-32 (the ZIP one) of a file's bytes, and their number. False when the file cannot
        be read to its end. */
    bool readChecksum (const juce::File& file, juce::uint32& crc, juce::int64& size);

    /** Writes the manifest of these files, all inside backupFolder, reading each back. False when
        a file cannot be read or the manifest cannot be written. */
    bool write (const juce::File& backupFolder, const juce::Array<juce::File>& files);

    /** Says whether the files a restore takes from backupFolder are the ones its manifest lists,
        byte for byte: each listed file present with its size and CRC-32, no file taken that it
        does not list. A backup made before there was a manifest gets the checks its files allow:
        each readable, and the preset and order files of the stores at the sizes the stores
        write. */
    juce::Result check (const juce::File& backupFolder, const juce::Array<juce::File>& files);
}
