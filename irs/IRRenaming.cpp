/*
 * Renames an IR on the pedal in three steps. renameIR first checks the new name: refused
 * characters, then a clash ignoring case with any other listed IR file. It then moves the file
 * with move, and finally rewrites the IR's list entry under the list lock and relinks the presets
 * to the new path. move sends a change of letter case alone through a temporary name, and describe
 * turns each result into its alert text.
 */
#include "irs/IRRenaming.h"

#include "core/FileNameRule.h"
#include "irs/IRFileNames.h"
#include "stores/DiskModel.h"
#include "stores/PresetModel.h"
#include "ui/DeviceCheck.h"

#include <cstdio>

namespace IRRenaming
{

namespace
{
    // Moves a file to a path where nothing is, ignoring case as the pedal's volume does.
    bool moveToFreePath (const juce::File& from, const juce::File& to)
    {
        // std::rename may replace an existing target, so both checks come first and a refusal
        // leaves the source untouched.
        if (to.exists() || IRFileNames::NameSet::ofFolder (to.getParentDirectory()).contains (to.getFileName()))
            return false;

        return std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
    }

    bool move (const juce::File& from, const juce::File& to)
    {
        // Names that sameName treats as different need no temporary step.
        if (! IRFileNames::sameName (from.getFileName(), to.getFileName()))
            return moveToFreePath (from, to);

        // Only the letter case changes: on the pedal's volume the new name is the file itself.
        const auto temporary = from.getParentDirectory().getNonexistentChildFile ("RENAME", ".tmp", false);

        // A failure here leaves the file under its old name, so nothing has changed.
        if (! moveToFreePath (from, temporary))
            return false;

        if (std::rename (temporary.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0)
            return true;

        // The second step failed, so the file goes back to its old name; false is returned whether
        // or not that succeeds.
        std::rename (temporary.getFullPathName().toRawUTF8(), from.getFullPathName().toRawUTF8());
        return false;
    }
}

IRRenameResult renameIR (const juce::File& irFile, const juce::String& newName)
{
    if (IRFileNames::isRefusedName (newName))
        return IRRenameResult::forbiddenName;

    // irFile itself is skipped, so renaming "Hall" to "hall" is allowed and reaches the case-only
    // path in move.
    for (const auto& file : DiskModel::listIRFiles())
        if (file != irFile && file.getFileNameWithoutExtension().equalsIgnoreCase (newName))
            return IRRenameResult::nameTaken;

    const auto target = irFile.getParentDirectory().getChildFile (newName + ".hrir");

    // The same path means there is nothing to move or relink.
    if (target.getFullPathName() == irFile.getFullPathName())
        return IRRenameResult::renamed;

    // An empty name would target a file called only ".hrir", so it is reported as a failed move.
    if (newName.isEmpty() || ! irFile.existsAsFile() || ! move (irFile, target))
        return IRRenameResult::moveFailed;

    {
        // One hold of the (recursive) list lock: the entry is found and rewritten together.
        auto* disk = DiskModel::getInstance();
        const juce::ScopedLock sl (disk->irListLock);
        IRInfo entry;

        // The entry is looked up by the old path; only when getIR yields it is the entry
        // rewritten, and the renamed file stays either way.
        if (const auto row = disk->findIRByPath (irFile.getFullPathName()); disk->getIR (row, entry))
        {
            entry.path = target.getFullPathName();
            entry.name = newName;
            disk->setIR (row, entry);
        }
    }

    return PresetModel::getInstance()->relinkPresetsToIR (target) ? IRRenameResult::renamed
                                                                   : IRRenameResult::presetsNotSaved;
}

juce::String describe (IRRenameResult result)
{
    switch (result)
    {
        case IRRenameResult::forbiddenName:    return forbiddenFileNameMessage();
        case IRRenameResult::nameTaken:        return TRANS ("The name already exists, please try again");
        case IRRenameResult::moveFailed:       return TRANS ("Rename failed, please try again.");
        case IRRenameResult::presetsNotSaved:  return bankNotSavedMessage();
        case IRRenameResult::renamed:          break;
    }

    // renamed has no alert text.
    return {};
}

} // namespace IRRenaming
