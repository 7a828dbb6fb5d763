#include "presets/PresetTransfer.h"

#include "core/FileNameRule.h"
#include "stores/DiskModel.h"
#include "stores/PresetModel.h"

#include <utility>
#include <vector>

namespace PresetTransfer
{

//==============================================================================
void importPresets (ImportJob& job, const std::function<void (double)>& setProgress)
{
    const auto n = juce::jmin (job.rows.size(), job.files.size());

    if (n == 0)
        return;

    auto* presets = PresetModel::getInstance();

    // Every IR file of the volume is read once here; each IR the batch installs joins it.
    auto irFiles = DiskModel::buildIRIdIndex();

    // Each IR is installed whole as its file comes, but the IR folder is synced and the bank
    // saved once, when the batch ends or stops: an unplug midway leaves at most IRs that no
    // saved preset names yet, never a half-written bank. The slots the batch changed, with
    // what they held, so that a bank the pedal refuses leaves the store as the pedal is.
    std::vector<std::pair<int, PresetRecord>> changed;

    const auto stop = [&job] (ImportStop why, const juce::File& file)
    {
        job.succeeded = false;
        job.stop = why;
        job.failedFileName = file.getFileName();
    };

    for (int i = 0; i < n; ++i)
    {
        const auto& file = job.files.getReference (i);

        // A file gone since it was chosen is this import's failure, not the end of a success.
        if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        {
            stop (ImportStop::missing, file);
            break;
        }

        const auto slot = presets->presetOrder[job.rows[i]];
        const auto before = presets->copyRecord (slot);
        const auto result = presets->importPresetFileUnsaved (slot, file, irFiles);

        if (result != PresetImportResult::imported)
        {
            stop (result == PresetImportResult::writeFailed ? ImportStop::writeFailed : ImportStop::notCompatible, file);
            break;
        }

        changed.emplace_back (slot, before);
        ++job.imported;
        job.succeeded = true;

        if (setProgress)
            setProgress ((double) ((float) (i + 1) / (float) n));
    }

    if (changed.empty() || presets->saveImportedPresets())
        return;

    // None of the batch's presets reached the pedal. The failure is named at the file the
    // batch stopped at, or at its first file when it had gone through.
    for (auto it = changed.rbegin(); it != changed.rend(); ++it)
        presets->storeRecord (it->first, it->second);

    const auto failedName = job.stop != ImportStop::none ? job.failedFileName : job.files.getReference (0).getFileName();
    job.imported = 0;
    job.succeeded = false;
    job.stop = ImportStop::writeFailed;
    job.failedFileName = failedName;
}

juce::String getResultMessage (const ImportJob& job)
{
    switch (job.stop)
    {
        case ImportStop::missing:       return job.failedFileName + "\n" + TRANS ("File import failed, please try again.");
        case ImportStop::writeFailed:   return job.failedFileName + "\n" + TRANS ("File import failed. Please check the stability of the USB connection and ensure sufficient device storage.");
        case ImportStop::notCompatible: return job.failedFileName + "\n" + TRANS ("The preset file is not compatible with your device.");
        case ImportStop::none:          break;
    }

    return job.succeeded ? TRANS ("Import success!")
                         : job.failedFileName + "\n" + TRANS ("The preset file is not compatible with your device.");
}

//==============================================================================
ExportJob makeExportJob (juce::Array<int> rows, const juce::File& folder)
{
    ExportJob job;
    rows.sort();
    job.rows = rows;
    job.folder = folder;

    auto* presets = PresetModel::getInstance();

    for (auto row : rows)
    {
        const auto record = presets->copyRecord (juce::isPositiveAndBelow (row, presets->presetOrder.size())
                                                     ? presets->presetOrder[row] : -1);

        job.records.push_back (record);
        job.names.add (record.getNameText());
    }

    return job;
}

void exportPresets (ExportJob& job, const std::function<void (double)>& setProgress)
{
    const auto n = (int) job.records.size();

    if (n == 0)
        return;

    for (const auto& name : job.names)
    {
        if (hasForbiddenFileNameCharacter (name))
        {
            job.nameError = true;
            job.badFileName = name + ".preset";
            return;
        }
    }

    // Every IR file of the volume is read once here rather than once per preset.
    const auto irFiles = DiskModel::buildIRIdIndex();

    for (int i = 0; i < n; ++i)
    {
        auto target = job.folder.getChildFile (job.names[i] + ".preset");

        if (target.getParentDirectory() != job.folder
             || ! PresetModel::exportPresetFile (job.records[(size_t) i], target, irFiles))
        {
            job.writeFailed = true;
            job.failedFileName = target.getFileName();
            return;
        }

        job.written.add (target);
        job.succeeded = true;

        if (setProgress)
            setProgress ((double) ((float) (i + 1) / (float) n));
    }
}

juce::String getResultMessage (const ExportJob& job)
{
    if (job.nameError)
        return job.badFileName + "\n" + forbiddenFileNameMessage();

    if (job.writeFailed)
        return job.failedFileName + "\n" + TRANS ("Failed to export the file. Please check whether the file exists.");

    return job.badFileName + "\n" + (job.succeeded ? TRANS ("Export success!")
                                                   : TRANS ("Failed to export the file. Please check whether the file exists."));
}

} // namespace PresetTransfer
