#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

/**
    What the fuzz targets share: a scratch folder of the process's own, a way to stop a run when
    something that must hold after any input does not, and the check that the pedal's bank still
    survives a save on whatever volume an input left behind.
*/
namespace fuzz
{
    /** Stops the run (abort, which libFuzzer reports as a crash with the input that caused it)
        when condition is false. */
    void check (bool condition, const char* what);

    /** A folder for this process's own files, made once; the user folders are elsewhere. */
    const juce::File& getScratchFolder();

    /** Writes a file with exactly these bytes (none makes an empty file). False when it cannot. */
    bool writeFile (const juce::File& file, const void* data, size_t size);

    /** Writes the input's bytes to file, replacing what it held. */
    void writeInput (const juce::File& file, const uint8_t* data, size_t size);

    /** Files by path relative to a folder, with their bytes (JUCE's MemoryBlock cannot compare
        empty blocks without undefined behaviour). */
    using TreeSnapshot = std::map<juce::String, std::string>;

    /** The bytes of every file under folder, by path relative to it (folders end with "/"). */
    TreeSnapshot snapshotTree (const juce::File& folder);

    /** The same, but files larger than 64 KB (the IR files) stand as their size and a hash of
        their bytes: enough to see any change, at a fraction of the cost. */
    TreeSnapshot fingerprintTree (const juce::File& folder);

    /** Writes back the files of a snapshot under folder and deletes every file and folder that
        the snapshot does not hold; fingerprint is the snapshot's own (fingerprintTree when it
        was taken), against which the folder is compared. */
    void restoreTree (const juce::File& folder, const TreeSnapshot& snapshot, const TreeSnapshot& fingerprint);

    /** After a load of the pedal's data: saves the bank and a changed order, then reads them
        back from the volume and checks that the bank that loads is the one in the store (a
        refused or failed save must leave the copy that loaded before). The store is left as it
        loaded. */
    void checkBankSurvivesSave();

    //==============================================================================
    /** Takes an input apart front to back; reads past the end give zeros. */
    class InputReader
    {
    public:
        InputReader (const uint8_t* d, size_t n) noexcept : data (d), size (n) {}

        bool isEmpty() const noexcept       { return position >= size; }
        size_t remaining() const noexcept   { return size - juce::jmin (size, position); }

        uint8_t byte() noexcept             { return position < size ? data[position++] : 0; }

        uint16_t word16() noexcept
        {
            const auto low = byte();
            return (uint16_t) (low | (byte() << 8));
        }

        /** Up to numBytes bytes (fewer at the end of the input). */
        juce::MemoryBlock bytes (size_t numBytes)
        {
            const auto n = juce::jmin (numBytes, remaining());
            juce::MemoryBlock block (data + position, n);
            position += n;
            return block;
        }

    private:
        const uint8_t* data;
        size_t size;
        size_t position = 0;
    };
}
