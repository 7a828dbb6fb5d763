/*
 * Tests reading and checking firmware files through FirmwareUpdate, using bytes from
 * FirmwareFileBuilder. A file is a 48-byte header followed by a body whose length and checksum the
 * header records. A section table and version tag locate four data sections, which are cut into
 * nibbles for sending. Every check case runs both on a file and on bytes in memory, and the two
 * must agree. Size limits are judged from the header and file size before the file is read. A
 * separate process run under a memory limit shows that running out of memory makes a file count as
 * not compatible.
 */
#include "maintenance/FirmwareUpdate.h"
#include "support/FirmwareFileBuilder.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    using Bytes = FirmwareFileBuilder::Bytes;

    // Checks bytes in memory, the path the update takes for the bytes it sends.
    bool checkBytes (const Bytes& bytes)
    {
        FirmwareFileHeader header;
        return FirmwareUpdate::checkFirmwareData (bytes.data(), bytes.size(), header);
    }

    FirmwareFileHeader parse (const Bytes& bytes)
    {
        FirmwareFileHeader header;
        FirmwareUpdate::readFirmwareHeader (header, bytes.data(), bytes.size());
        return header;
    }

    FirmwareFileBuilder threeSections()
    {
        // Three sections with data and a fourth that is empty, used as the valid base for the
        // cases below.
        return FirmwareFileBuilder::withSections (100, 37, 5, 0);
    }
}

TEST (FirmwareFile, HeaderFieldsAndSectionsInSendOrder)
{
    auto builder = FirmwareFileBuilder::withSections (10, 20, 30, 40);
    builder.flags = 1;
    const auto bytes = builder.build();
    const auto h = parse (bytes);

    EXPECT_EQ (h.magic, FirmwareFileHeader::expectedMagic);
    // The body is everything past the 48-byte header.
    EXPECT_EQ (h.bodyLength, (juce::uint32) bytes.size() - 48);
    EXPECT_EQ (h.type, 3);
    EXPECT_EQ (h.version, 0x0102);
    EXPECT_EQ (h.getPatch(), 3);
    EXPECT_EQ (h.getFlags(), 1);
    // The checksum's low byte is stored in byte 14 of the file.
    EXPECT_EQ (h.checksumWord & 0xFF, bytes[14]);

    // Send order 0x00, 0x01, 0x02, 0x10; the data lie one after the other behind the tag.
    const juce::uint64 positions[] { 92, 102, 122, 152 };
    const juce::uint32 sizes[] { 10, 20, 30, 40 };

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (h.sections[i].position, positions[i]) << i;
        EXPECT_EQ (h.sections[i].size, sizes[i]) << i;
    }

    // The file's table holds the entries as 0x00, 0x10, 0x01, 0x02.
    EXPECT_EQ (bytes[56 + 4], 40);
    EXPECT_EQ (bytes[64 + 4], 20);
}

TEST (FirmwareFile, VersionTags)
{
    // Each case sets all three header words to values the tag does not give, so an unknown letter
    // shows up as those words being used.
    struct Case { std::array<juce::uint8, 4> tag; juce::uint8 flags; int type; int version; int patch; const char* text; };

    const Case cases[]
    {
        { { 'V', '1', '2', '3' }, 0, 3, 0x0102, 3, "V 1.2" },
        { { 'V', '1', '2', '3' }, 1, 3, 0x0102, 3, "V 1.2.3" },
        { { 'b', '1', '2', '3' }, 1, 3, 0x0102, 3, "V 1.2.3" },   // lower-case b is a release
        { { 'B', '1', '2', '3' }, 1, 1, 0x0102, 3, "B 1.2.3" },
        { { 'v', '9', '0', '7' }, 0, 3, 0x0900, 7, "V 9.0" },
        { { 'X', '1', '2', '3' }, 0, 0x0201, 0x0403, 5, "V 4.3" },   // unknown letter: bytes 8-11, 33
    };

    for (auto& c : cases)
    {
        auto builder = threeSections();
        builder.tag = c.tag;
        builder.flags = c.flags;
        builder.typeWord = 0x0201;
        builder.versionWord = 0x0403;
        builder.patchByte = 5;
        const auto h = parse (builder.build());

        EXPECT_EQ (h.type, c.type) << c.text;
        EXPECT_EQ (h.version, c.version) << c.text;
        EXPECT_EQ (h.getPatch(), c.patch) << c.text;
        EXPECT_EQ (h.getVersionText(), c.text);
    }
}

TEST (FirmwareFile, CheckTable)
{
    // Each case either changes the builder before building or changes the built bytes, then states
    // whether both checks must pass.
    struct Case { const char* name; std::function<void (FirmwareFileBuilder&)> change; std::function<void (Bytes&)> patch; bool passes; };

    const Case cases[]
    {
        { "valid", {}, {}, true },
        { "model with a byte in 22", [] (auto& b) { b.model[6] = 1; }, {}, false },
        { "model with a byte in 31", [] (auto& b) { b.model[15] = 1; }, {}, false },
        { "other model", [] (auto& b) { b.model[5] = '1'; }, {}, false },
        { "magic", [] (auto& b) { b.magic[3] = 'X'; }, {}, false },
        { "checksum off by one", [] (auto& b) { b.checksum = (juce::uint8) (b.build()[14] + 1); }, {}, false },
        { "body byte changed", {}, [] (auto& bytes) { bytes[100] ^= 0x40; }, false },
        { "header byte outside the sum", {}, [] (auto& bytes) { bytes[40] ^= 0x40; }, true },
        { "bytes past the body are not summed", [] (auto& b) { b.trailer = { 1, 2, 3 }; b.bodyLength = (juce::uint32) (b.build().size() - 51); }, {}, true },
        { "unknown tag letter still passes", [] (auto& b) { b.tag = { 'Q', 0xFF, 0x80, '!' }; }, {}, true },
        { "four empty sections", [] (auto& b) { b.sections = {}; }, {}, true },
        { "body length 0, checksum 0", [] (auto& b) { b.bodyLength = 0; b.checksum = 0; }, {}, true },
        { "body length 0, checksum 1", [] (auto& b) { b.bodyLength = 0; b.checksum = 1; }, {}, false },
        { "body past the end", [] (auto& b) { b.bodyLength = (juce::uint32) (b.build().size() - 47); }, {}, false },
        { "body length near 2^32", [] (auto& b) { b.bodyLength = 0xFFFFFFF0u; }, {}, false },
        { "section past the end", [] (auto& b) { b.sizes[2] = 6; }, {}, false },
        { "last section ends at the end", [] (auto& b) { b.sections[3] = { 7, 7 }; }, {}, true },
        { "section offset near 2^32", [] (auto& b) { b.offsets[0] = 0xFFFFFFD0u; }, {}, false },
        { "section size near 2^32", [] (auto& b) { b.sizes[2] = 0xFFFFFFFFu; }, {}, false },
        { "empty section with a wild offset", [] (auto& b) { b.offsets[3] = 0xFFFFFFFFu; }, {}, true },
    };

    // Each case as the firmware page checks a file before the pedal restarts into its update
    // mode, and as the update checks the bytes it then sends.
    TemporaryFolder folder;
    const auto file = folder.getFile().getChildFile ("Firmware.bin");

    for (auto& c : cases)
    {
        auto builder = threeSections();

        if (c.change)
            c.change (builder);

        auto bytes = builder.build();

        if (c.patch)
            c.patch (bytes);

        // The same bytes go through the file check and the in-memory check, and both must give the
        // case's answer.
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size())) << c.name;
        EXPECT_EQ (FirmwareUpdate::checkFirmwareFile (file), c.passes) << c.name << " (file)";
        EXPECT_EQ (checkBytes (bytes), c.passes) << c.name << " (bytes)";
    }
}

TEST (FirmwareFile, ShortFilesFoldersAndMissingFiles)
{
    TemporaryFolder folder;
    const auto full = threeSections().build();

    // 0 and 47 fall short of the 48-byte header. 91 holds the header but stops before byte 92,
    // where section data began in the layout above.
    for (size_t size : { (size_t) 0, (size_t) 47, (size_t) 91 })
    {
        const auto file = folder.getFile().getChildFile ("short" + juce::String ((int) size) + ".bin");
        file.replaceWithData (full.data(), size);

        FirmwareFileHeader h;
        EXPECT_FALSE (FirmwareUpdate::readFirmwareHeader (h, file)) << size;
        EXPECT_FALSE (FirmwareUpdate::checkFirmwareFile (file)) << size;
    }

    FirmwareFileHeader h;
    // A folder is not a firmware file.
    EXPECT_FALSE (FirmwareUpdate::readFirmwareHeader (h, folder.getFile()));
    EXPECT_FALSE (FirmwareUpdate::checkFirmwareFile (folder.getFile()));
    EXPECT_FALSE (FirmwareUpdate::checkFirmwareFile (folder.getFile().getChildFile ("missing.bin")));

    // An upper-case extension is accepted.
    const auto good = threeSections().writeTo (folder.getFile().getChildFile ("good.BIN"));
    EXPECT_TRUE (FirmwareUpdate::readFirmwareHeader (h, good));
    EXPECT_EQ (h.getVersionText(), "V 1.2");
    EXPECT_TRUE (FirmwareUpdate::checkFirmwareFile (good));
}

TEST (FirmwareFile, Nibbles)
{
    FirmwareUpdate::NibbleArray nibbles { 9, 9, 9 };
    const juce::uint8 bytes[] { 0xA5, 0x00, 0xFF, 0x12 };

    FirmwareUpdate::toNibbles (nibbles, bytes, 4);
    // Each byte becomes its high nibble then its low one, e.g. 0xA5 to 0x0A, 0x05. The earlier
    // contents are replaced, not appended to.
    EXPECT_EQ (nibbles, (FirmwareUpdate::NibbleArray { 0x0A, 0x05, 0, 0, 0x0F, 0x0F, 1, 2 }));

    FirmwareUpdate::toNibbles (nibbles, bytes, 0);
    // Zero bytes leave the array empty.
    EXPECT_TRUE (nibbles.empty());
}

TEST (FirmwareFile, SectionsCutIntoNibbles)
{
    auto builder = FirmwareFileBuilder::withSections (3, 2, 1, 0);
    builder.sections[0] = { 0x12, 0x34, 0x56 };
    const auto bytes = builder.build();
    FirmwareFileHeader h;
    ASSERT_TRUE (FirmwareUpdate::checkFirmwareData (bytes.data(), bytes.size(), h));

    std::array<FirmwareUpdate::NibbleArray, 4> sections;
    sections[3] = { 1, 2, 3 };   // what an earlier update left
    // Sizes 3, 2, 1 and 0 bytes give 6, 4, 2 and 0 nibbles, and the stale fourth array is emptied.
    FirmwareUpdate::cutSections (sections, h, bytes.data(), bytes.size());

    EXPECT_EQ (sections[0], (FirmwareUpdate::NibbleArray { 1, 2, 3, 4, 5, 6 }));
    EXPECT_EQ (sections[1].size(), 4u);
    EXPECT_EQ (sections[2].size(), 2u);
    EXPECT_TRUE (sections[3].empty());

    // Bytes that were never checked are cut to nothing where a section runs past them.
    FirmwareUpdate::cutSections (sections, h, bytes.data(), 95);
    EXPECT_EQ (sections[0].size(), 6u);
    EXPECT_TRUE (sections[1].empty());
}

//==============================================================================
namespace
{
    // The built bytes, then zeros up to totalSize: the zeros are a hole in the file, taking no
    // room on the disk. The body length covers the zeros when asked to.
    juce::File writeSparse (const juce::File& file, juce::int64 totalSize, bool bodyCoversAll)
    {
        auto builder = threeSections();

        if (bodyCoversAll)
            builder.bodyLength = (juce::uint32) (totalSize - 48);

        const auto bytes = builder.build();
        file.deleteFile();

        {
            juce::FileOutputStream out (file);
            out.write (bytes.data(), bytes.size());

            if (totalSize > (juce::int64) bytes.size())
            {
                // Writing one byte at the last position extends the file to totalSize without
                // writing the gap.
                out.setPosition (totalSize - 1);
                out.writeByte (0);
            }
        }

        return file;
    }
}

TEST (FirmwareFile, SizesJudgedFromTheHeaderBeforeTheFileIsRead)
{
    TemporaryFolder folder;
    const auto built = (juce::int64) threeSections().build().size();
    const auto allowance = (juce::int64) FirmwareFileHeader::trailingAllowance;
    const auto cap = (juce::int64) FirmwareFileHeader::maxFileBytes;

    struct Case { const char* name; juce::int64 size; bool bodyCoversAll; bool passes; };

    const Case cases[]
    {
        { "as built", built, false, true },
        { "padding up to the allowance", built + allowance, false, true },
        { "padding past the allowance", built + allowance + 1, false, false },
        { "a body up to the cap", cap, true, true },
        { "a body past the cap", cap + 1, true, false },
        { "a 6 GB disc image", (juce::int64) 6 * 1024 * 1024 * 1024, false, false },
    };

    for (const auto& c : cases)
    {
        const auto file = writeSparse (folder.getFile().getChildFile ("Firmware.bin"), c.size, c.bodyCoversAll);
        ASSERT_EQ (file.getSize(), c.size) << c.name;

        EXPECT_EQ (FirmwareUpdate::checkFirmwareFile (file), c.passes) << c.name;

        juce::MemoryBlock bytes;
        EXPECT_EQ (FirmwareUpdate::loadFirmwareFile (file, bytes), c.passes) << c.name;
        // A failed load leaves the block empty.
        EXPECT_EQ ((juce::int64) bytes.getSize(), c.passes ? c.size : 0) << c.name;

        // The header alone still reads, so the firmware page can show the version.
        FirmwareFileHeader h;
        EXPECT_TRUE (FirmwareUpdate::readFirmwareHeader (h, file)) << c.name;
    }
}

#if defined (__SANITIZE_ADDRESS__)
 // Set only when building with the address sanitizer, found by either compiler's test.
 #define AMBER_UNDER_ASAN 1
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer)
  #define AMBER_UNDER_ASAN 1
 #endif
#endif

#include "support/TestProcess.h"

#include <sys/resource.h>
#include <unistd.h>

#if ! AMBER_UNDER_ASAN
namespace
{
    // In a process of its own: memory is capped a little above what the process holds, so a
    // firmware file of 60 MiB cannot be held whole.
    [[noreturn]] void checkUnderAMemoryLimit (const juce::File& file)
    {
        long pages = 0;

        if (auto* statm = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (statm, "%ld", &pages) != 1)
                pages = 0;

            std::fclose (statm);
        }

        // The first field of statm is the process's total size in pages. The limit allows 32 MiB
        // more address space than that, below the 60 MiB file.
        const auto used = (rlim_t) pages * (rlim_t) ::sysconf (_SC_PAGESIZE);
        const rlimit limit { used + 32 * 1024 * 1024, used + 32 * 1024 * 1024 };

        // If the size cannot be read or the limit cannot be set, the process exits with 2, apart
        // from the pass (0) and fail (1) codes, so the test fails.
        if (pages == 0 || ::setrlimit (RLIMIT_AS, &limit) != 0)
        {
            file.getParentDirectory().deleteRecursively();
            exitTestProcessNow (2);
        }

        // The check reads in pieces and still decides; the whole read fails as "not compatible".
        juce::MemoryBlock bytes;
        const auto checked = FirmwareUpdate::checkFirmwareFile (file);
        const auto loaded = FirmwareUpdate::loadFirmwareFile (file, bytes);

        // Passes when the piecewise check accepts the file while the whole load fails and leaves
        // the block empty.
        const auto passed = checked && ! loaded && bytes.getSize() == 0;
        file.getParentDirectory().deleteRecursively();
        exitTestProcessNow (passed ? 0 : 1);
    }
}
#endif

// The sanitizer's shadow memory cannot live under an address-space limit: the suite's name
// gives this test to the plain tree (scripts/test.sh).
TEST (FirmwareFileWithoutSanitizers, MemoryThatRunsOutMeansNotCompatible)
{
   #if AMBER_UNDER_ASAN
    GTEST_SKIP() << "the sanitizer's shadow memory cannot live under an address-space limit";
   #else
    TemporaryFolder folder;
    // The header claims 60 MiB of body, so loading it whole would need more than the limit allows.
    const auto file = writeSparse (folder.getFile().getChildFile ("Firmware.bin"), 60 * 1024 * 1024, true);

    // The threadsafe style runs the death test's code in a fresh run of the test program rather
    // than a fork of this one.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    // Only exit code 0 passes. The empty pattern accepts any error output.
    EXPECT_EXIT (checkUnderAMemoryLimit (file), ::testing::ExitedWithCode (0), "");
   #endif
}

// The macro is this file's own: the files compiled after it in its batch do not see it.
#undef AMBER_UNDER_ASAN
