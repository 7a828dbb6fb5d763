/*
 * Builds a pedal storage volume in a temporary folder for tests and writes its files in the layout
 * the program reads: IR files encoded from synthetic samples, preset records, bank and order
 * files, and the two-word selector that names the current bank and order file. The bank and order
 * writers each rewrite the selector, keeping the word they do not own as read back from
 * option.bin, so the last writer of each kind decides which file is current. The volume reaches
 * the program either as a disk event through a session or directly as the device volume.
 */
#include "support/PedalVolume.h"

#include "codec/HrirHeader.h"
#include "codec/IREncoder.h"
#include "core/DeviceRoot.h"
#include "stores/DeviceFiles.h"

#include <cmath>
#include <cstring>
#include <random>

// holder is declared before root, so the temporary folder exists when root is made from it.
PedalVolume::PedalVolume (const juce::String& name)
    : root (holder.make (name)), volumeName (name)
{
    root.getChildFile ("SYS").createDirectory();
    getIRFolder().createDirectory();
}

PedalVolume::~PedalVolume() = default;

platform::DiskDescription PedalVolume::getDescription() const
{
    platform::DiskDescription description;
    description.vendor = "Morvek";
    description.model = "Quorvel Storage";
    description.volumeName = volumeName;
    description.deviceName = "sdz1";
    description.mountPath = root.getFullPathName();
    return description;
}

void PedalVolume::attach (platform::DiskEventSession& session) const   { session.injectAppeared (getDescription()); }
void PedalVolume::detach (platform::DiskEventSession& session) const   { session.injectDisappeared (getDescription()); }

void PedalVolume::makeCurrent() const
{
    setDeviceVolume (volumeName, root.getFullPathName(), DeviceVolumeSource::diskEvent);
}

//==============================================================================
juce::MemoryBlock PedalVolume::makeIRImage (int channels, double seconds, int seed)
{
    // A decaying noise burst after a short silence, as a real room's response looks.
    const auto frames = juce::jmax (1, (int) (seconds * 48000.0));
    // Samples are interleaved frame by frame: one second of stereo at 48000 frames a second gives
    // 96000 floats.
    std::vector<float> samples ((size_t) frames * (size_t) channels);
    // A fixed seed gives the same samples, and so the same file, on every run.
    std::mt19937 rng ((unsigned) seed);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    for (int i = 0; i < frames; ++i)
    {
        // Forty frames of silence, then a decay of exp(-6t): at one second the envelope is about
        // 0.0025 of full scale.
        const auto envelope = i < 40 ? 0.0f : std::exp (-6.0f * (float) i / 48000.0f);

        for (int c = 0; c < channels; ++c)
            samples[(size_t) (i * channels + c)] = envelope * noise (rng);
    }

    juce::MemoryBlock image;
    juce::String error;
    encodeIRImage (samples.data(), frames, channels, image, error);
    return image;
}

juce::File PedalVolume::addIR (const juce::String& name, int channels, double seconds, int seed) const
{
    const auto file = getIRFolder().getChildFile (name + ".hrir");
    const auto image = makeIRImage (channels, seconds, seed);
    file.replaceWithData (image.getData(), image.getSize());
    return file;
}

void PedalVolume::readIdentity (const juce::File& irFile, uint8_t* identity)
{
    // Zeroed first, so a missing or short file leaves the rest of the identity zero.
    std::memset (identity, 0, PresetRecord::identityBytes);
    juce::FileInputStream in (irFile);

    if (in.openedOk())
        in.read (identity, PresetRecord::identityBytes);
}

int32_t PedalVolume::readId (const juce::File& irFile)
{
    uint8_t identity[PresetRecord::identityBytes];
    readIdentity (irFile, identity);
    // The id is the identity's first four bytes, little-endian.
    return (int32_t) juce::ByteOrder::littleEndianInt (identity);
}

PresetRecord PedalVolume::makeRecord (const juce::String& name, const juce::File& irFile)
{
    PresetRecord record;
    std::memset (&record, 0, sizeof (record));

    // Parameters are i plus the name's length, so names of different lengths give different
    // records: "Hall" gives 4 to 43; extra then holds 255 down to 192.
    for (int i = 0; i < 40; ++i)
        record.parameters[i] = (uint8_t) (i + name.length());

    for (int i = 0; i < 64; ++i)
        record.extra[i] = (uint8_t) (255 - i);

    PresetRecord::writeNameField (record.name, name);

    if (irFile != juce::File())
    {
        readIdentity (irFile, record.irIdentity);
        record.setIRName (irFile.getFileNameWithoutExtension());
    }
    else
    {
        record.setIRName (PresetRecord::missingIRName);
    }

    return record;
}

void PedalVolume::writeSelector (uint32_t bankWord, uint32_t orderWord) const
{
    juce::MemoryOutputStream out;
    // Both words go out little-endian, the bank word in bytes 0 to 3 and the order word in bytes 4
    // to 7.
    out.writeInt ((int) bankWord);
    out.writeInt ((int) orderWord);
    getSysFile ("option.bin").replaceWithData (out.getData(), out.getDataSize());
}

void PedalVolume::writeBank (const PresetRecord* records, bool asBankB) const
{
    juce::MemoryOutputStream out;
    out.writeInt (200);
    out.writeInt (192);

    for (int i = 0; i < 56; ++i)
        out.writeByte ((char) (i + 1));

    out.write (records, 200 * sizeof (PresetRecord));
    getSysFile (asBankB ? "PresetB.bin" : "PresetA.bin").replaceWithData (out.getData(), out.getDataSize());
    // The bank word is set, and the order word at byte 4 is kept as the file holds it.
    writeSelector (asBankB ? 1u : 0u, DeviceFiles::readWord (getSysFile ("option.bin"), 4));
}

void PedalVolume::writeOrder (const int32_t* order, bool asIndexB) const
{
    juce::MemoryOutputStream out;

    for (int i = 0; i < 200; ++i)
        out.writeInt (order[i]);

    getSysFile (asIndexB ? "IndexB.bin" : "IndexA.bin").replaceWithData (out.getData(), out.getDataSize());
    writeSelector (DeviceFiles::readWord (getSysFile ("option.bin"), 0), asIndexB ? 1u : 0u);
}

void PedalVolume::clear() const
{
    for (const auto& entry : root.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        entry.deleteRecursively();
}
