#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/**
    What an IR import will do: each chosen file, the IR file it becomes on the pedal, and the IR
    files on the pedal that it replaces.

    Nothing is deleted while a plan is made. The import writes each new IR whole first and only
    then removes the files its pair replaces, so a failed or abandoned import leaves every IR
    that was on the pedal in place.
*/
struct IRImportPlan
{
    juce::StringArray sources;                  ///< full paths of the chosen files, in import order
    juce::StringArray destinations;             ///< the new IR file of each source
    juce::Array<juce::StringArray> replaced;    ///< per pair: full paths of the IR files it replaces
};

/** How making a plan ended. */
struct IRImportPlanResult
{
    enum class Outcome
    {
        ready,      ///< the plan holds at least one file: start the import
        refused,    ///< show the alert (title, message) and import nothing
        abandoned   ///< nothing to import and nothing to say (cancelled, vanished file)
    };

    Outcome outcome = Outcome::abandoned;
    juce::String title, message;    ///< the alert of a refusal, translated
    IRImportPlan plan;
};

/** Asks the user whether an IR on the pedal may be replaced by a chosen file with the same IR
    id. It may answer later; answer is called once, with OK (true) or Cancel (false) and the
    state of the "Don't show this again" box (offered only when offerDontAskAgain is true). */
using IRConflictPrompt = std::function<void (const juce::File& conflictingFile, bool offerDontAskAgain,
                                             std::function<void (bool replace, bool dontAskAgain)> answer)>;

/** Receives the plan (or why there is none) once. */
using IRImportPlanCompletion = std::function<void (IRImportPlanResult)>;

//==============================================================================
/**
    The checks and naming that come between the user's choice of files and the start of an IR
    import, without any window: alerts are returned, conflicts are asked through a prompt function.
*/
namespace IRImportPlanner
{
    /** The most IRs the pedal holds. */
    constexpr int maxIRs = 1024;

    /** The ".hrir" files in the pedal's "IRFiles" folder, in any letter case. */
    int countIRsOnVolume();

    /** The plan for adding the chosen files as new IRs: the limit, the names' characters, the
        15-character cut, numbering against the pedal's files and the plan's earlier ones, and a
        prompt for each ready IR file whose IR id the pedal holds already. completion may be
        called before this returns or after the prompts have been answered. */
    void planNewIRs (const juce::Array<juce::File>& chosen, IRConflictPrompt prompt, IRImportPlanCompletion completion);

    /** Whether a row import may open its chooser: refused while the pedal holds more than 1024
        IRs (it replaces one, so 1024 are fine). */
    IRImportPlanResult checkRowImportLimit();

    /** The plan for replacing the IR file rowFile by the chosen file. */
    void planRowImport (const juce::File& chosen, const juce::File& rowFile,
                        IRConflictPrompt prompt, IRImportPlanCompletion completion);
}
