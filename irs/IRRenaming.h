#pragma once

#include <juce_core/juce_core.h>

/** How a rename of an IR ended. */
enum class IRRenameResult
{
    renamed,            ///< the file, its list entry and the presets carry the new name
    forbiddenName,      ///< the name holds a character file names cannot; nothing changed
    nameTaken,          ///< another IR on the pedal has the name (ignoring case); nothing changed
    moveFailed,         ///< the file could not be renamed; nothing changed
    presetsNotSaved     ///< the file and entry are renamed, but the presets on the pedal could not be saved
};

/**
    Renaming an IR on the pedal: the checks, the move of its ".hrir" file, its list entry and the
    presets that use it.

    On the pedal's FAT volume names differ only when they differ in more than letter case, so
    the new name is checked against every IR file on the volume ignoring case (the IR list may
    be narrowed by a search), the file is never moved onto an existing path, and a change of
    letter case alone goes through a temporary name.
*/
namespace IRRenaming
{
    /** Renames the IR file irFile to newName + ".hrir" in its folder. */
    IRRenameResult renameIR (const juce::File& irFile, const juce::String& newName);

    /** The alert text for a result other than renamed (translated), with "Rename" as its title. */
    juce::String describe (IRRenameResult result);
}
