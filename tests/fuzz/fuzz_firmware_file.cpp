// A firmware file that may hold anything: its header as the firmware page reads it, the check
// that every update passes first, and the cutting of its sections into the nibbles that the
// update sends. The check must refuse what would read past the file's end; what it accepts
// must cut into sections that are the file's own bytes.
//
// Input: the file's bytes.
// libFuzzer: -max_len=4096
#include "fuzz/FuzzSupport.h"

#include "maintenance/FirmwareUpdate.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = fuzz::getScratchFolder().getChildFile ("Input.bin");
    fuzz::writeInput (file, data, size);

    FirmwareFileHeader fromFile, fromMemory, checked;
    const auto readFromFile = FirmwareUpdate::readFirmwareHeader (fromFile, file);
    const auto readFromMemory = FirmwareUpdate::readFirmwareHeader (fromMemory, data, size);

    fuzz::check (readFromFile == readFromMemory, "the file and its bytes read alike");
    fuzz::check (readFromFile == (size >= (size_t) FirmwareFileHeader::headerAndTagSize), "a header is read exactly from files that hold one");
    fuzz::check (std::memcmp (&fromFile, &fromMemory, sizeof (FirmwareFileHeader)) == 0, "the same header either way");
    fuzz::check (fromFile.getVersionText().isNotEmpty(), "every header has a version text");

    const auto passes = FirmwareUpdate::checkFirmwareFile (file);
    fuzz::check (passes == FirmwareUpdate::checkFirmwareData (data, size, checked), "the file and its bytes check alike");

    // The whole read that starts an update takes exactly the files whose header accounts for
    // their size, and reads them as they are.
    juce::MemoryBlock loaded;
    const auto loadedOk = FirmwareUpdate::loadFirmwareFile (file, loaded);
    fuzz::check (loadedOk == (readFromFile && fromFile.fitsFileSize (size)), "a file is loaded exactly when its size fits its header");
    fuzz::check (! loadedOk || (loaded.getSize() == size && (size == 0 || std::memcmp (loaded.getData(), data, size) == 0)),
                 "a loaded file is its own bytes");

    if (! passes)
        return 0;

    fuzz::check (checked.fitsFileSize (size), "a checked file is no larger than its header accounts for");
    fuzz::check (48 + (juce::uint64) checked.bodyLength <= size, "a checked body lies within the file");

    std::array<FirmwareUpdate::NibbleArray, 4> sections;
    FirmwareUpdate::cutSections (sections, checked, data, size);

    for (size_t i = 0; i < 4; ++i)
    {
        const auto& s = checked.sections[i];
        fuzz::check (sections[i].size() == 2 * (size_t) s.size, "a section is cut whole");
        fuzz::check (s.size == 0 || s.position + s.size <= size, "a checked section lies within the file");

        for (size_t k = 0; k < s.size; ++k)
            fuzz::check (((sections[i][2 * k] << 4) | sections[i][2 * k + 1]) == data[s.position + k],
                         "the nibbles are the section's bytes");
    }

    return 0;
}
