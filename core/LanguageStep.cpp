/*
 * Fills an empty language setting from the system's preferred language and saves it, then sets
 * ConstVar's English flag from the setting unless the caller asks to keep the flag.
 */
#include "core/LanguageStep.h"

#include "core/AppConstants.h"
#include "core/AppProperties.h"
#include "core/ConstVar.h"
#include "platform/UserFolders.h"

void runLanguageStep (juce::PropertiesFile& settings, StoredLanguage stored)
{
    auto language = settings.getValue (SETTINGS_KEY_LANGUAGE);

    if (language.isEmpty())
    {
        language = platform::isPreferredLanguageChinese() ? LANGUAGE_CN : LANGUAGE_EN;
        settings.setValue (SETTINGS_KEY_LANGUAGE, language);
        settings.saveIfNeeded();
    }
    else if (stored == StoredLanguage::leavesTheFlag)
    {
        // A value that was already stored leaves the flag here; a freshly filled value still sets
        // it, even with leavesTheFlag.
        return;
    }

    ConstVar::getInstance()->isEnglish = language == LANGUAGE_CN ? 0 : 1;
}

void runLanguageStep (StoredLanguage stored)
{
    const auto properties = createAppProperties();
    runLanguageStep (*properties->getUserSettings(), stored);
}
