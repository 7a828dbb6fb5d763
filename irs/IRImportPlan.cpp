#include "irs/IRImportPlan.h"

#include "core/DeviceRoot.h"
#include "core/FileNameRule.h"
#include "irs/IRFileNames.h"
#include "stores/DiskModel.h"

#include <memory>

namespace IRImportPlanner
{

namespace
{
    const char* const irExtension = ".hrir";

    bool isIRFile (const juce::File& file)
    {
        return file.getFileExtension().equalsIgnoreCase (irExtension);
    }

    bool isPrintableAscii (const juce::String& name)
    {
        for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
            if (*p < 0x20 || *p > 0x7f)
                return false;

        return true;
    }

    IRImportPlanResult refusal (const juce::String& title, const juce::String& message)
    {
        IRImportPlanResult result;
        result.outcome = IRImportPlanResult::Outcome::refused;
        result.title = title;
        result.message = message;
        return result;
    }

    IRImportPlanResult forbiddenNameRefusal (const juce::File& file)
    {
        return refusal (TRANS ("Import IR"), file.getFileName() + "\n" + forbiddenFileNameMessage());
    }

    IRImportPlanResult limitRefusal()
    {
        return refusal (TRANS ("Import Failed"), TRANS ("Exceeded IR storage limit (1024)."));
    }

    // The IR file on the pedal that holds a chosen ready IR file's IR (given its id), if any.
    juce::File findConflict (int32_t id, const IRIdIndex& index)
    {
        const auto found = index.findById (id);
        return found.existsAsFile() ? found : juce::File();
    }

    // The same for a chosen file. A chosen file whose id cannot be read looks nothing up: id 0
    // of a failed read may name an innocent IR.
    juce::File findConflict (const juce::File& chosen, const IRIdIndex& index)
    {
        int32_t id = 0;

        if (! isIRFile (chosen) || ! DiskModel::readIRId (chosen, id))
            return {};

        return findConflict (id, index);
    }

    // What "IRFiles" holds, from one listing: the limit, the numbering and the id index all
    // need it, and listing a folder of a thousand IRs costs about as much as reading their ids.
    struct FolderListing
    {
        IRFileNames::NameSet names;        // files and folders
        juce::Array<juce::File> irFiles;   // as DiskModel::listIRFiles gives them

        explicit FolderListing (const juce::File& folder)
        {
            if (! folder.isDirectory())
                return;

            for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            {
                const auto name = entry.getFile().getFileName();
                names.add (name);

                if (! entry.isDirectory() && name.endsWithIgnoreCase (irExtension))
                    irFiles.add (entry.getFile());
            }

            DiskModel::sortByPath (irFiles);
        }
    };

    //==========================================================================
    // One pass over the chosen files; a prompt suspends it until its answer comes.
    struct NewIRsPass : public std::enable_shared_from_this<NewIRsPass>
    {
        juce::Array<juce::File> files;
        IRConflictPrompt prompt;
        IRImportPlanCompletion completion;

        juce::File folder = DiskModel::getIRFolder();
        IRFileNames::NameSet taken;          // every name in the folder
        IRFileNames::NameSet replacedPaths;
        IRIdIndex index;                     // every IR file's id, read once
        bool replaceWithoutAsking = false;
        int next = 0;
        IRImportPlan plan;

        void finish (IRImportPlanResult result)
        {
            if (auto done = std::move (completion))
                done (std::move (result));
        }

        void accept (const juce::File& file, const juce::File& conflict)
        {
            juce::StringArray replaces;

            // The replaced file's name is free: the new IR may take it.
            if (conflict != juce::File())
            {
                replaces.add (conflict.getFullPathName());
                replacedPaths.add (conflict.getFullPathName());
                taken.remove (conflict.getFileName());
            }

            const auto destination = IRFileNames::firstFreeFile (folder, IRFileNames::cutBaseName (file.getFileNameWithoutExtension()),
                                                                 irExtension, taken);
            taken.add (destination.getFileName());

            plan.sources.add (file.getFullPathName());
            plan.destinations.add (destination.getFullPathName());
            plan.replaced.add (replaces);
        }

        void run()
        {
            while (next < files.size())
            {
                const auto file = files[next];

                // A ready IR file whose id could be read is there; only the others need a look.
                int32_t id = 0;
                const auto readable = isIRFile (file) && DiskModel::readIRId (file, id);

                if (file.getFullPathName().isEmpty() || ! (readable || file.existsAsFile()))
                    return finish ({});

                auto conflict = readable ? findConflict (id, index) : juce::File();

                // A file an earlier pair replaces is as good as gone.
                if (conflict != juce::File() && replacedPaths.contains (conflict.getFullPathName()))
                    conflict = juce::File();

                if (conflict != juce::File() && ! replaceWithoutAsking)
                {
                    prompt (conflict, true, [self = shared_from_this(), file, conflict] (bool replace, bool dontAskAgain)
                    {
                        if (! replace)
                            return self->finish ({});

                        if (dontAskAgain)
                            self->replaceWithoutAsking = true;

                        self->accept (file, conflict);
                        ++self->next;
                        self->run();
                    });
                    return;
                }

                accept (file, conflict);
                ++next;
            }

            if (plan.sources.isEmpty())
                return finish ({});

            IRImportPlanResult result;
            result.outcome = IRImportPlanResult::Outcome::ready;
            result.plan = std::move (plan);
            finish (std::move (result));
        }
    };
}

//==============================================================================
int countIRsOnVolume()
{
    return DiskModel::listIRFiles().size();
}

void planNewIRs (const juce::Array<juce::File>& chosen, IRConflictPrompt prompt, IRImportPlanCompletion completion)
{
    FolderListing listing (DiskModel::getIRFolder());

    if (listing.irFiles.size() + chosen.size() > maxIRs)
        return completion (limitRefusal());

    if (chosen.isEmpty())
        return completion ({});

    // Names the pedal's volume cannot hold are refused before anything else.
    for (const auto& file : chosen)
        if (IRFileNames::isRefusedName (file.getFileNameWithoutExtension()))
            return completion (forbiddenNameRefusal (file));

    for (const auto& file : chosen)
        if (! isPrintableAscii (file.getFileNameWithoutExtension()))
            return completion (refusal (TRANS ("Import IR"),
                                        file.getFileName() + "\n"
                                            + TRANS ("The audio file name you selected contains unsupported characters. please try again.")));

    // "IRFiles" is made only on a volume that is there: never a folder of that name elsewhere.
    const juce::File root (getDeviceRootPath());

    if (root.isDirectory() && ! DiskModel::getIRFolder().isDirectory())
        DiskModel::getIRFolder().createDirectory();

    auto pass = std::make_shared<NewIRsPass>();
    pass->taken = std::move (listing.names);
    pass->index = IRIdIndex::ofFiles (listing.irFiles);
    pass->files = chosen;
    pass->prompt = std::move (prompt);
    pass->completion = std::move (completion);
    pass->run();
}

IRImportPlanResult checkRowImportLimit()
{
    if (countIRsOnVolume() > maxIRs)
        return limitRefusal();

    IRImportPlanResult result;
    result.outcome = IRImportPlanResult::Outcome::ready;
    return result;
}

void planRowImport (const juce::File& chosen, const juce::File& rowFile,
                    IRConflictPrompt prompt, IRImportPlanCompletion completion)
{
    if (chosen.getFullPathName().isEmpty() || ! chosen.existsAsFile())
        return completion ({});

    if (IRFileNames::isRefusedName (chosen.getFileNameWithoutExtension()))
        return completion (forbiddenNameRefusal (chosen));

    const auto makePlan = [chosen, rowFile] (const juce::File& conflict)
    {
        const auto folder = DiskModel::getIRFolder();
        auto taken = IRFileNames::NameSet::ofFolder (folder);
        juce::StringArray replaces;
        replaces.add (rowFile.getFullPathName());

        // A ready IR file may take the row's own name; a converted WAV file is numbered while
        // the row's file still counts, so it never takes the name of the IR it replaces.
        if (isIRFile (chosen))
            taken.remove (rowFile.getFileName());

        if (conflict != juce::File())
        {
            taken.remove (conflict.getFileName());
            replaces.addIfNotAlreadyThere (conflict.getFullPathName());
        }

        const auto destination = IRFileNames::firstFreeFile (folder, IRFileNames::cutBaseName (chosen.getFileNameWithoutExtension()),
                                                             irExtension, taken);
        IRImportPlanResult result;
        result.outcome = IRImportPlanResult::Outcome::ready;
        result.plan.sources.add (chosen.getFullPathName());
        result.plan.destinations.add (destination.getFullPathName());
        result.plan.replaced.add (replaces);
        return result;
    };

    const auto conflict = findConflict (chosen, DiskModel::buildIRIdIndex());

    if (conflict == juce::File())
        return completion (makePlan ({}));

    prompt (conflict, false, [makePlan, conflict, completion = std::move (completion)] (bool replace, bool)
    {
        completion (replace ? makePlan (conflict) : IRImportPlanResult());
    });
}

} // namespace IRImportPlanner
