#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    Builds ZIP archives for tests, hostile ones included: entry names are stored exactly as
    given ("../x", "/x"), an entry can be a symbolic link, an entry can announce more bytes than
    it holds, and the finished archive can be cut short.

    Normal entries go through juce::ZipFile::Builder (stored unless asked to be deflated; the
    announced sizes are changed in place); a link entry is a real link added from a scratch
    folder.
*/
class ZipBuilder
{
public:
    ZipBuilder();
    ~ZipBuilder();

    /** A file entry with these bytes. */
    ZipBuilder& addFile (const juce::String& storedName, const juce::MemoryBlock& content);
    ZipBuilder& addFile (const juce::String& storedName, const juce::String& content);

    /** A file entry with these bytes, deflated. */
    ZipBuilder& addDeflatedFile (const juce::String& storedName, const juce::MemoryBlock& content);

    /** A symbolic link entry pointing at target. */
    ZipBuilder& addLink (const juce::String& storedName, const juce::String& target);

    /** Makes the entry's announced size larger than its content by extraBytes (smaller when
        negative). */
    ZipBuilder& announceMore (const juce::String& storedName, juce::int64 extraBytes);

    /** The archive's bytes, cut to keepBytes when that is 0 or more. */
    juce::MemoryBlock build (juce::int64 keepBytes = -1) const;

    /** Writes the archive to a file; returns it. */
    juce::File writeTo (const juce::File& file, juce::int64 keepBytes = -1) const;

    /** A good factory archive: "AmberTrace/version.bin" holding version, the named IR files and
        SYS files (each with content of its own). */
    static ZipBuilder factoryLayout (const juce::String& version,
                                     const juce::StringArray& irNames,
                                     const juce::StringArray& sysNames);

private:
    struct Entry
    {
        juce::String name;
        juce::MemoryBlock content;
        bool isLink = false;
        bool deflate = false;
        juce::String linkTarget;
        juce::int64 extraAnnounced = 0;
    };

    std::vector<Entry> entries;
    juce::File scratch;
};
