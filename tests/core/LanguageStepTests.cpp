/*
 * Checks that runLanguageStep fills an empty stored language from the locale and keeps a stored
 * one exactly as written. Filling gives "cn" for the Chinese locales and "en" for the others, and
 * also sets isEnglish. Each case rebuilds the settings file from nothing, presets the flag, runs
 * the step, then checks the flag and what reached the file.
 */
#include "core/AppConstants.h"
#include "core/AppProperties.h"
#include "core/ConstVar.h"
#include "core/LanguageStep.h"
#include "support/LocaleEnvironment.h"

#include <gtest/gtest.h>

namespace
{
    // A settings store read afresh from a file that holds only the given language (or none).
    void startWithLanguage (const juce::String& stored)
    {
        // The shared store is closed before the file is deleted, so the next use reads the file
        // afresh.
        AppProperties::closeSharedStore();
        AppProperties::getSettingsFile().deleteFile();

        if (stored.isNotEmpty())
        {
            auto properties = createAppProperties();
            properties->getUserSettings()->setValue (SETTINGS_KEY_LANGUAGE, stored);
        }

        // Closed again, so runLanguageStep starts from a store read from the file.
        AppProperties::closeSharedStore();
    }

    juce::String languageInFile()
    {
        // A separate PropertiesFile, not the shared store, so the check sees what was saved to
        // disk.
        juce::PropertiesFile file (AppProperties::getSettingsFile(), AppProperties::getOptions());
        return file.getValue (SETTINGS_KEY_LANGUAGE);
    }
}

TEST (LanguageStep, FillsAnEmptyLanguageFromTheLocaleAndKeepsAStoredOne)
{
    struct Case
    {
        const char* stored;
        const char* locale;
        StoredLanguage mode;
        int flagBefore;
        const char* expectedInFile;
        int expectedFlag;
    };

    // Only the exact "cn" clears the flag, while "CN" and "zh" count as English. In the zh_TW row,
    // leavesTheFlag still sets the flag (1 to 0) because the stored language was empty.
    const Case cases[] = {
        { "",   "zh_CN.UTF-8", StoredLanguage::setsTheFlag,   1, "cn", 0 },
        { "",   "en_GB.UTF-8", StoredLanguage::setsTheFlag,   0, "en", 1 },
        { "",   "de_DE.UTF-8", StoredLanguage::setsTheFlag,   0, "en", 1 },
        { "",   "zh_TW",       StoredLanguage::leavesTheFlag, 1, "cn", 0 },
        { "cn", "en_GB.UTF-8", StoredLanguage::setsTheFlag,   1, "cn", 0 },
        { "en", "zh_CN.UTF-8", StoredLanguage::setsTheFlag,   0, "en", 1 },
        { "CN", "zh_CN.UTF-8", StoredLanguage::setsTheFlag,   0, "CN", 1 },
        { "zh", "zh_CN.UTF-8", StoredLanguage::setsTheFlag,   0, "zh", 1 },
        { "cn", "en_GB.UTF-8", StoredLanguage::leavesTheFlag, 1, "cn", 1 },
        { "en", "en_GB.UTF-8", StoredLanguage::leavesTheFlag, 0, "en", 0 },
    };

    for (const auto& c : cases)
    {
        const LocaleEnvironment locale { nullptr, nullptr, nullptr, c.locale };
        startWithLanguage (c.stored);
        ConstVar::getInstance()->isEnglish = c.flagBefore;

        runLanguageStep (c.mode);

        const auto label = juce::String (c.stored) + " / " + c.locale;
        EXPECT_EQ (ConstVar::getInstance()->isEnglish, c.expectedFlag) << label;
        EXPECT_EQ (languageInFile(), juce::String (c.expectedInFile)) << label << " (saved at once)";
    }

    // Leaves no settings file and puts the flag back to 1 for later tests.
    AppProperties::closeSharedStore();
    AppProperties::getSettingsFile().deleteFile();
    ConstVar::getInstance()->isEnglish = 1;
}
