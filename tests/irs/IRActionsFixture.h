#pragma once

#include "irs/ImportDisk.h"
#include "irs/IRImportPlan.h"
#include "stores/StoresFixture.h"
#include "support/BytesOf.h"

#include <deque>
#include <utility>

namespace juce
{
    inline void PrintTo (const StringArray& names, std::ostream* os)   { *os << names.joinIntoString ("|"); }
}

/** Writes a short decaying noise burst as a 48 kHz float WAV file (seed varies the samples). */
juce::File writeDecayWav (const juce::File& file, int seed = 1);

/** A pedal volume with an empty bank, a folder for the user's own files, and scripted answers
    for the IR import's conflict prompt. */
class IRActionsTest : public StoresTest
{
protected:
    void SetUp() override
    {
        StoresTest::SetUp();
        presets().loadPresetFiles();   // an empty pedal: saves allowed
    }

    /** An IR on the volume (stereo, 0.3 s) that the preset in one slot uses, with the IR list
        and the bank read back as a load of the pedal's data reads them. */
    juce::File addIRUsedByPreset (const juce::String& name, int slot, int seed = 1);

    /** A WAV file of the user's: a short decaying noise burst, 48 kHz float. */
    juce::File userWav (const juce::String& fileName, int seed = 1) const;

    /** A ready IR file of the user's, made like the volume's IRs (seed varies its id). */
    juce::File userIR (const juce::String& fileName, int seed) const;

    /** A file of the user's holding a copy of an IR file's bytes. */
    juce::File userCopyOf (const juce::File& irFile, const juce::String& fileName) const;

    /** A file of the user's with these bytes. */
    juce::File userFile (const juce::String& fileName, const juce::String& text) const;

    juce::File onVolume (const juce::String& fileName) const   { return volume->getIRFolder().getChildFile (fileName); }

    /** The file names in "IRFiles", sorted. */
    juce::StringArray volumeNames() const;

    //==============================================================================
    /** The next conflict prompt is answered with this (OK or Cancel, the box ticked or not). */
    void answer (bool ok, bool dontAskAgain = false)   { answers.emplace_back (ok, dontAskAgain); }

    /** A prompt that records the files it was asked about and answers from the script at once. */
    IRConflictPrompt scriptedPrompt();

    IRImportPlanResult planNew (const juce::Array<juce::File>& chosen);
    IRImportPlanResult planRow (const juce::File& chosen, const juce::File& rowFile);

    /** Runs a ready plan through the import worker and its completion, as the IR page does. */
    IRImportJob runImport (const IRImportPlanResult& result, int replaceIndex = -1, const juce::String& rowPath = {});

    TemporaryFolder user;
    std::deque<std::pair<bool, bool>> answers;
    juce::StringArray prompted;          ///< names of the conflicting files asked about
    juce::Array<bool> promptOffersBox;   ///< whether each prompt offered "Don't show this again"
};
