#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** What the language step does with a language that is already stored. */
enum class StoredLanguage
{
    setsTheFlag,    ///< start-up: ConstVar's isEnglish follows it ("cn" Chinese, anything else English)
    leavesTheFlag   ///< the software page: the flag stays as start-up set it
};

/** The language step. An empty "Language" setting is filled from the user's first preferred
    language ("cn" when it starts with "zh", otherwise "en"), saved at once, and ConstVar's
    isEnglish set to match. A stored value is never changed. Message thread only. */
void runLanguageStep (juce::PropertiesFile& settings, StoredLanguage stored);

/** The same on the program's settings store. */
void runLanguageStep (StoredLanguage stored);
