// A ".hrir" file that may hold anything: its header read, its IR-list entry, and its decoding
// into the preview WAV, which must be what the header announces.
//
// Input: the file's bytes.
// libFuzzer: -max_len=65536
#include "fuzz/FuzzSupport.h"

#include "codec/HrirCodec.h"
#include "codec/HrirHeader.h"
#include "stores/DiskModel.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = fuzz::getScratchFolder().getChildFile ("Input.hrir");
    fuzz::writeInput (file, data, size);

    // The header as the list and the import read it.
    HrirHeader header;
    uint8_t identity[hrirIdentityBytes] = {};
    const auto headerRead = readHrirHeader (file, header, identity);
    fuzz::check (headerRead == (size >= (size_t) hrirHeaderBytes), "a header is read exactly from files that hold one");

    if (headerRead)
    {
        uint8_t stored[hrirHeaderBytes];
        header.toStoredBytes (stored);
        fuzz::check (std::memcmp (stored, data, hrirHeaderBytes) == 0, "a header writes back as it was read");
        fuzz::check (std::memcmp (identity, data, hrirIdentityBytes) == 0, "the identity is the file's first bytes");
    }

    // Its entry in the IR list.
    auto* disk = DiskModel::getInstance();
    disk->loadIRList ({ file });
    fuzz::check (disk->irList.size() == 1, "a readable file is listed");

    const auto entry = disk->irList.getFirst();
    fuzz::check (std::isfinite (entry.lengthSeconds) && entry.lengthSeconds >= 0.01f
                   && (! header.hasKnownChannels() || entry.lengthSeconds <= (header.channels == 1 ? 20.0f : 10.0f)),
                 "the listed length is one the list can show");

    // The preview, then the entry made from it as an added IR gets it.
    const auto preview = DiskModel::getPreviewFile (file);
    preview.getParentDirectory().createDirectory();
    preview.deleteFile();
    const auto decoded = hrirToWav (file.getFullPathName().toRawUTF8(), preview.getFullPathName().toRawUTF8());

    fuzz::check ((decoded == 0) == (headerRead && header.isDecodable()), "exactly the decodable files decode");

    if (decoded == 0)
    {
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (preview.createInputStream().release(), true));
        fuzz::check (reader != nullptr, "the preview is a WAV file");
        fuzz::check ((int) reader->numChannels == header.channels && reader->sampleRate == 48000.0
                       && reader->lengthInSamples == header.getLengthInFrames() && reader->bitsPerSample == 16,
                     "the preview is as long and as wide as the header says");

        disk->irList.clearQuick();
        disk->addIR (file);
        fuzz::check (disk->irList.size() == 1 && disk->irList.getFirst().channels == header.channels,
                     "an added IR takes its channels from its preview");
        fuzz::check (file.existsAsFile(), "adding an IR keeps its file");
    }

    disk->irList.clearQuick();
    preview.deleteFile();
    return 0;
}
