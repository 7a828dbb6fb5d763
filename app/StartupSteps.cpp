/*
 * Reads the stored font size with atoi's rules but gives a defined result on overflow. It then
 * runs the font, language and translation steps in that order on one settings handle. Translation
 * comes last because it reads the language flag that the language step sets.
 */
#include "app/StartupSteps.h"

#include "core/AppConstants.h"
#include "core/AppProperties.h"
#include "core/ConstVar.h"
#include "core/LanguageStep.h"
#include "resources/Translations.h"

#include <limits>

int readFontSizeSetting (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;

    bool negative = false;

    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    juce::int64 value = 0;

    while (*p >= '0' && *p <= '9')
    {
        value = value * 10 + (juce::int64) (p.getAndAdvance() - '0');

        // The limit is int max + 1 so that "-2147483648" still fits after negation. Any longer run
        // of digits returns -1 before the int64 can overflow.
        if (value > (juce::int64) std::numeric_limits<int>::max() + 1)
            return -1;
    }

    if (negative)
        value = -value;

    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return -1;

    return (int) value;
}

void runFontSizeStep (juce::PropertiesFile& settings)
{
    const auto text = settings.getValue (SETTINGS_KEY_FONT_SIZE);

    if (text.isEmpty())
    {
        settings.setValue (SETTINGS_KEY_FONT_SIZE, "1");
        return;
    }

    ConstVar::getInstance()->applyFontSizeSetting (readFontSizeSetting (text));
}

void runTranslationStep()
{
    translations::install (ConstVar::getInstance()->isEnglish == 1);
}

void runStartupSettingsSteps()
{
    auto properties = createAppProperties();
    auto& settings = *properties->getUserSettings();

    runFontSizeStep (settings);
    runLanguageStep (settings, StoredLanguage::setsTheFlag);
    runTranslationStep();
}
