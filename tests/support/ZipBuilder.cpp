/*
 * Collects entries in call order, and build turns them into ZIP bytes in memory. Normal entries go
 * to juce::ZipFile::Builder from in-memory streams. Each link entry becomes a real symbolic link
 * in a scratch folder, and that file is added. After writing, build patches the uncompressed size
 * in every central-directory record whose name matches an entry with an announced extra, then
 * truncates if asked. The scratch folder is named at construction, created by build and deleted
 * with the builder. writeTo is build plus a file write.
 */
#include "support/ZipBuilder.h"

#include <cstring>

ZipBuilder::ZipBuilder()
{
    // A random 64-bit hex suffix keeps two builders from sharing a scratch folder. Only the path
    // is fixed here; build creates the folder.
    scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getChildFile ("amber-zip-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
}

ZipBuilder::~ZipBuilder()
{
    scratch.deleteRecursively();
}

ZipBuilder& ZipBuilder::addFile (const juce::String& storedName, const juce::MemoryBlock& content)
{
    Entry e;
    e.name = storedName;
    if (! content.isEmpty())    // an empty block's copy assignment passes memcpy a null pointer
        e.content = content;
    entries.push_back (std::move (e));
    return *this;
}

ZipBuilder& ZipBuilder::addFile (const juce::String& storedName, const juce::String& content)
{
    return addFile (storedName, juce::MemoryBlock (content.toRawUTF8(), content.getNumBytesAsUTF8()));
}

ZipBuilder& ZipBuilder::addDeflatedFile (const juce::String& storedName, const juce::MemoryBlock& content)
{
    addFile (storedName, content);
    // back() is the entry addFile just pushed, so only the deflate flag differs from a plain file
    // entry.
    entries.back().deflate = true;
    return *this;
}

ZipBuilder& ZipBuilder::addLink (const juce::String& storedName, const juce::String& target)
{
    Entry e;
    e.name = storedName;
    e.isLink = true;
    e.linkTarget = target;
    entries.push_back (std::move (e));
    return *this;
}

ZipBuilder& ZipBuilder::announceMore (const juce::String& storedName, juce::int64 extraBytes)
{
    // Every entry with that name gets the extra, duplicates included, and repeated calls add up. A
    // name that matches nothing changes nothing.
    for (auto& e : entries)
        if (e.name == storedName)
            e.extraAnnounced += extraBytes;

    return *this;
}

juce::MemoryBlock ZipBuilder::build (juce::int64 keepBytes) const
{
    // Created here rather than in the constructor, and it must exist before any link file is made
    // inside it.
    scratch.createDirectory();
    juce::ZipFile::Builder builder;
    int linkCount = 0;

    for (const auto& e : entries)
    {
        if (e.isLink)
        {
            // The counter restarts on each build, so a second build makes link0, link1… again. The
            // true argument to createSymbolicLink lets those replace the earlier links.
            const auto link = scratch.getChildFile ("link" + juce::String (linkCount++));
            juce::File::createSymbolicLink (link, e.linkTarget, true);
            builder.addFile (link, 0, e.name);
        }
        else
        {
            // A copying stream of an empty block would pass memcpy a null pointer.
            auto* stream = e.content.isEmpty() ? new juce::MemoryInputStream (nullptr, 0, false)
                                               : new juce::MemoryInputStream (e.content, true);
            // A compression level of 9 deflates and 0 stores. Each entry is given the same fixed
            // time rather than the current one.
            builder.addEntry (stream, e.deflate ? 9 : 0, e.name,
                              juce::Time (2025, 2, 5, 12, 0));
        }
    }

    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    auto bytes = out.getMemoryBlock();

    // Central-directory records: signature, then the uncompressed size at 24, the name's length
    // at 28 and the name at 46.
    auto* data = static_cast<uint8_t*> (bytes.getData());

    for (const auto& e : entries)
    {
        if (e.extraAnnounced == 0)
            continue;

        const auto name = e.name.toStdString();

        // Tries every byte offset. The bound keeps the 46-byte fixed part and the name inside the
        // block: for "a.txt" the last offset tried is size - 51.
        for (size_t i = 0; i + 46 + name.size() <= bytes.getSize(); ++i)
        {
            if (! (data[i] == 0x50 && data[i + 1] == 0x4b && data[i + 2] == 0x01 && data[i + 3] == 0x02))
                continue;

            // Little-endian 16-bit name length. A different length rules the record out before
            // memcmp runs.
            const auto nameLength = (size_t) (data[i + 28] | (data[i + 29] << 8));

            if (nameLength != name.size() || std::memcmp (data + i + 46, name.data(), nameLength) != 0)
                continue;

            // Little-endian 32-bit read. The top byte is widened to uint32 before the shift so
            // that a byte of 0x80 or more does not overflow int.
            uint32_t size = (uint32_t) (data[i + 24] | (data[i + 25] << 8) | (data[i + 26] << 16) | ((uint32_t) data[i + 27] << 24));
            // Negative extras convert modulo 2^32, so the addition subtracts: a stored 10 with
            // extra -4 becomes 6, and 200 with extra 100 becomes 300.
            size += (uint32_t) e.extraAnnounced;

            // Written back little-endian into the same four bytes. Only the central-directory
            // field changes; the local header keeps the real size.
            for (int b = 0; b < 4; ++b)
                data[i + 24 + (size_t) b] = (uint8_t) (size >> (8 * b));
        }
    }

    // A negative keepBytes keeps everything, and a value at or beyond the size leaves it
    // unchanged. With keepBytes 100 on 300 bytes only the first 100 remain.
    if (keepBytes >= 0 && (size_t) keepBytes < bytes.getSize())
        bytes.setSize ((size_t) keepBytes);

    return bytes;
}

juce::File ZipBuilder::writeTo (const juce::File& file, juce::int64 keepBytes) const
{
    const auto bytes = build (keepBytes);
    // Creates missing parent folders so that a nested output path can be written.
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

ZipBuilder ZipBuilder::factoryLayout (const juce::String& version,
                                      const juce::StringArray& irNames,
                                      const juce::StringArray& sysNames)
{
    ZipBuilder zip;
    zip.addFile ("AmberTrace/version.bin", version);

    for (const auto& name : irNames)
        zip.addFile ("AmberTrace/IRFiles/" + name, "factory IR " + name + juce::String::repeatedString ("#", 200));

    for (const auto& name : sysNames)
        zip.addFile ("AmberTrace/SYS/" + name, "factory SYS " + name);

    return zip;
}
