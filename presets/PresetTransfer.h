#pragma once

#include "stores/PresetRecord.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/**
    The work of the preset import and the batch export, as plain functions over a job: the
    progress windows run them on their worker threads, tests call them directly.
*/
namespace PresetTransfer
{
    //==============================================================================
    /** Why an import stopped. */
    enum class ImportStop
    {
        none,           ///< every file was imported
        missing,        ///< the file was gone when its turn came
        notCompatible,  ///< not a ".preset" file this pedal takes
        writeFailed     ///< the pedal could not be written
    };

    /** Files to import into preset positions, and how it went. */
    struct ImportJob
    {
        juce::Array<int> rows;            ///< the target positions, ascending
        juce::Array<juce::File> files;    ///< files[i] goes to rows[i]

        bool succeeded = false;           ///< the last file attempted was imported
        int imported = 0;                 ///< files imported before the import stopped
        ImportStop stop = ImportStop::none;
        juce::String failedFileName;      ///< the name, with extension, of the file it stopped at
    };

    /** Imports the files in order, each into the slot its position shows when its turn comes,
        and stops at the first that fails. The bank is saved once, after the last file or where
        the import stops, so the presets before a failure are kept as they come; when that one
        save fails, none of the batch's presets is kept or counted and the stop is a failed
        write. setProgress gets (i + 1) / n after each file. */
    void importPresets (ImportJob& job, const std::function<void (double)>& setProgress = {});

    /** The text of the alert that ends an import. */
    juce::String getResultMessage (const ImportJob& job);

    //==============================================================================
    /** Positions to export into a folder, and how it went. */
    struct ExportJob
    {
        juce::Array<int> rows;                ///< the positions, ascending
        juce::File folder;
        std::vector<PresetRecord> records;    ///< rows[i]'s record, taken when the job was made
        juce::StringArray names;              ///< rows[i]'s name, read once from that record

        bool nameError = false;               ///< a name holds a character a file name cannot
        juce::String badFileName;             ///< that name + ".preset"
        bool succeeded = false;               ///< at least one file was written
        bool writeFailed = false;             ///< a file could not be written; the export stopped there
        juce::String failedFileName;          ///< the file it stopped at
        juce::Array<juce::File> written;      ///< the files written, in order
    };

    /** A job for these positions, with their records and names read now (message thread). */
    ExportJob makeExportJob (juce::Array<int> rows, const juce::File& folder);

    /** Checks every name first and writes nothing when one is not a valid file name; then
        writes the ".preset" files in ascending position order under free names, and stops at
        the first that cannot be written. setProgress gets (i + 1) / n after each file. */
    void exportPresets (ExportJob& job, const std::function<void (double)>& setProgress = {});

    /** The text of the alert that ends an export. */
    juce::String getResultMessage (const ExportJob& job);
}
