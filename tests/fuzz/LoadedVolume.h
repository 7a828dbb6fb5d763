#pragma once

#include "fuzz/FuzzSupport.h"
#include "support/StoresReset.h"

#include "stores/DiskModel.h"
#include "stores/PresetModel.h"
#include "support/PedalVolume.h"

#include <cstring>

/**
    A pedal volume with a bank and two short IRs (one mono, one stereo), named as the device
    volume and loaded into both stores; made once per process. restore() puts the volume and the
    stores back as they were, so that every input starts from the same pedal.
*/
namespace fuzz
{
    class LoadedVolume
    {
    public:
        LoadedVolume()
        {
            volume.makeCurrent();
            resetStoresForTesting();

            const auto mono = addIR ("Mono Hall", 1, monoId);
            const auto stereo = addIR ("Plate", 2, stereoId);

            PresetRecord records[PresetModel::numSlots];

            for (int i = 0; i < PresetModel::numSlots; ++i)
                records[i] = PedalVolume::makeRecord ("Preset " + juce::String (i),
                                                      i % 3 == 0 ? mono : i % 3 == 1 ? stereo : juce::File());

            volume.writeBank (records, true);
            snapshot = snapshotTree (volume.getRoot());
            fingerprint = fingerprintTree (volume.getRoot());

            auto files = DiskModel::listIRFiles();
            files.sort();
            DiskModel::getInstance()->loadIRList (files);
            irList = DiskModel::getInstance()->irList;
            restore();
        }

        /** The one made for this process. */
        static LoadedVolume& get()
        {
            static LoadedVolume loaded;
            return loaded;
        }

        /** The ids of the two IRs: fixed, so that an input naming one does so in every run. */
        static constexpr uint32_t monoId = 0x4f4e4f4du, stereoId = 0x52455453u;

        /** A short IR's file image (the fewest stage-3 partitions an encoded IR has) with this id
            in place of the clock-made one. */
        static juce::MemoryBlock makeIRImage (int channels, uint32_t id)
        {
            auto image = PedalVolume::makeIRImage (channels, 0.3, channels + 2);
            const auto stored = juce::ByteOrder::swapIfBigEndian (id);
            std::memcpy (image.getData(), &stored, 4);
            return image;
        }

        /** Puts the volume and the stores back as they were. */
        void restore()
        {
            volume.makeCurrent();

            if (fingerprintTree (volume.getRoot()) != fingerprint)
            {
                restoreTree (volume.getRoot(), snapshot, fingerprint);
                DiskModel::emptyIRPreviewCache();
            }

            resetStoresForTesting();
            DiskModel::getInstance()->irList = irList;
            DiskModel::getInstance()->volumePresent = true;
            check (PresetModel::getInstance()->loadPresetFiles(), "the pedal's bank loads");
        }

        juce::File addIR (const juce::String& name, int channels, uint32_t id)
        {
            const auto file = volume.getIRFolder().getChildFile (name + ".hrir");
            const auto image = makeIRImage (channels, id);
            check (writeFile (file, image.getData(), image.getSize()), "the volume's IRs are written");
            return file;
        }

        PedalVolume volume;
        TreeSnapshot snapshot;      ///< every file of the volume
        TreeSnapshot fingerprint;   ///< the same, large files as their hashes
        juce::Array<IRInfo> irList;
    };
}
