#pragma once

#include "platform/DiskEvents.h"
#include "stores/PresetRecord.h"
#include "support/TemporaryFolder.h"

#include <cstdint>

/**
    A pedal storage volume laid out in a temporary folder: "SYS" with the selector, bank, order
    and favourites files, and "IRFiles" with ".hrir" files made by this program's own encoder.

    It is presented to the program through the disk-event seam (attach, detach) as the pedal's
    disk would be, or named directly as the device volume (makeCurrent).
*/
class PedalVolume
{
public:
    /** Makes an empty volume named volumeName with its "SYS" and "IRFiles" folders. */
    explicit PedalVolume (const juce::String& volumeName = "QUORVEL");
    ~PedalVolume();

    const juce::File& getRoot() const noexcept      { return root; }
    juce::File getSysFile (const juce::String& name) const   { return root.getChildFile ("SYS").getChildFile (name); }
    juce::File getIRFolder() const                  { return root.getChildFile ("IRFiles"); }

    //==============================================================================
    /** The disk description the system gives for the pedal's volume. */
    platform::DiskDescription getDescription() const;

    /** Reports the volume as mounted through the session's seam. */
    void attach (platform::DiskEventSession& session) const;

    /** Reports the volume as gone through the session's seam (the folder stays). */
    void detach (platform::DiskEventSession& session) const;

    /** Names this volume as the device volume without any disk event. */
    void makeCurrent() const;

    //==============================================================================
    /** Writes an IR file "IRFiles/<name>.hrir" encoded from a synthetic decaying IR of the
        given channels and length; seed varies the samples. Returns the file. */
    juce::File addIR (const juce::String& name, int channels = 2, double seconds = 1.0, int seed = 1) const;

    /** The encoded image of such a synthetic IR. */
    static juce::MemoryBlock makeIRImage (int channels, double seconds, int seed);

    /** The 24-byte identity and the id of an IR file as stored. */
    static void readIdentity (const juce::File& irFile, uint8_t* identity);
    static int32_t readId (const juce::File& irFile);

    /** A record named name that refers to the IR file (its identity and name). */
    static PresetRecord makeRecord (const juce::String& name, const juce::File& irFile = {});

    /** Writes a bank file (count 200, size 192, a recognisable header block, the records) and
        sets word 0 of "SYS/option.bin" so that it is the current bank. */
    void writeBank (const PresetRecord* records, bool asBankB) const;

    /** Writes an order file with these 200 words and makes it the current one. */
    void writeOrder (const int32_t* order, bool asIndexB) const;

    /** Writes "SYS/option.bin" with these two words. */
    void writeSelector (uint32_t bankWord, uint32_t orderWord) const;

    /** Removes the volume's files and folders (the volume folder stays, empty). */
    void clear() const;

private:
    TemporaryFolder holder;
    juce::File root;
    juce::String volumeName;

    JUCE_DECLARE_NON_COPYABLE (PedalVolume)
};
