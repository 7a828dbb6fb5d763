#pragma once

#include "fuzz/FuzzSupport.h"

#include <juce_core/juce_core.h>

/**
    The layout of a pedal volume inside one fuzz input (see fuzz_volume.cpp), with the writer
    that the seed maker uses and the reader that lays the volume out in a folder.
*/
namespace fuzz
{
    /** The "SYS" files an input can hold, by kind. */
    inline const char* const volumeSysFiles[] = { "option.bin", "PresetA.bin", "PresetB.bin",
                                                  "IndexA.bin", "IndexB.bin", "FavIR.bin" };

    enum VolumeEntryKind
    {
        volumeOption = 0, volumeBankA, volumeBankB, volumeOrderA, volumeOrderB, volumeFavourites,
        volumeIRFile, volumeFolderInPlace
    };

    enum VolumeFlags
    {
        volumeWithoutSys = 1,
        volumeWithoutIRFiles = 2
    };

    /** The pieces IR file names are made of: the volume's file system gives any name, and these
        cover the kinds of names that matter (dots, spaces, characters beyond ASCII). */
    inline const char* const irNamePieces[] = { "a", "B", "7", " ", ".", "-", "_", "Room", "IR missing",
                                                "(1)", "\xc3\xa9", "\xe4\xb8\xad", "hrir", "..", "~", "'" };

    /** Makes an IR file name from name bytes (without extension). */
    inline juce::String makeIRName (const juce::MemoryBlock& nameBytes)
    {
        juce::String name;

        for (size_t i = 0; i < nameBytes.getSize(); ++i)
            name << juce::String::fromUTF8 (irNamePieces[(uint8_t) nameBytes[i] % (uint8_t) std::size (irNamePieces)]);

        return name;
    }

    //==============================================================================
    /** Writes a volume input. */
    class VolumeInputWriter
    {
    public:
        explicit VolumeInputWriter (uint8_t flags = 0)   { out.writeByte ((char) flags); }

        void add (VolumeEntryKind kind, const juce::MemoryBlock& bytes)
        {
            out.writeByte ((char) kind);
            out.writeShort ((short) (uint16_t) juce::jmin ((size_t) 0xffff, bytes.getSize()));
            out.write (bytes.getData(), juce::jmin ((size_t) 0xffff, bytes.getSize()));
        }

        /** An IR file; nameBytes index irNamePieces. */
        void addIRFile (const juce::MemoryBlock& nameBytes, const juce::MemoryBlock& fileBytes)
        {
            juce::MemoryOutputStream body;
            body.writeByte ((char) nameBytes.getSize());
            body << nameBytes;
            body << fileBytes;
            add (volumeIRFile, body.getMemoryBlock());
        }

        juce::MemoryBlock getData() const   { return out.getMemoryBlock(); }

    private:
        juce::MemoryOutputStream out;
    };

    //==============================================================================
    /** Lays out the volume an input describes in root (which is empty). */
    inline void buildVolume (const juce::File& root, const uint8_t* data, size_t size)
    {
        InputReader in (data, size);
        const auto flags = in.byte();
        const auto sys = root.getChildFile ("SYS");
        const auto irFolder = root.getChildFile ("IRFiles");

        if ((flags & volumeWithoutSys) == 0)       sys.createDirectory();
        if ((flags & volumeWithoutIRFiles) == 0)   irFolder.createDirectory();

        int irFiles = 0;

        while (! in.isEmpty())
        {
            const auto kind = in.byte() % 8;
            const auto body = in.bytes (in.word16());
            InputReader bodyIn (static_cast<const uint8_t*> (body.getData()), body.getSize());

            if (kind < volumeIRFile)
            {
                if (sys.isDirectory())
                    writeFile (sys.getChildFile (volumeSysFiles[kind]), body.getData(), body.getSize());
            }
            else if (kind == volumeIRFile)
            {
                // The volume holds at most a handful here: enough for the list's ordering,
                // duplicates and favourites.
                if (! irFolder.isDirectory() || ++irFiles > 8)
                    continue;

                const auto name = makeIRName (bodyIn.bytes (bodyIn.byte()));
                const auto file = irFolder.getChildFile (name + ".hrir");

                if (file.getParentDirectory() == irFolder && ! file.isDirectory())
                {
                    const auto bytes = bodyIn.bytes (bodyIn.remaining());
                    writeFile (file, bytes.getData(), bytes.getSize());
                }
            }
            else if (sys.isDirectory())
            {
                const auto target = sys.getChildFile (volumeSysFiles[bodyIn.byte() % std::size (volumeSysFiles)]);
                target.deleteFile();
                target.createDirectory();
            }
        }
    }
}
