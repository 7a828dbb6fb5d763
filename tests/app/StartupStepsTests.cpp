// The start-up's settings steps: font size, language and translation, from a fresh settings
// file in a temporary home and a locale of each case.

#include "app/StartupSteps.h"
#include "core/AppConstants.h"
#include "core/AppProperties.h"
#include "core/ConstVar.h"
#include "support/LocaleEnvironment.h"

#include <gtest/gtest.h>

namespace
{
    // Every case resets global state before and after, because the steps change a shared settings
    // file, the font sizes in ConstVar and the current translation mappings.
    struct StartupStepsTest : public ::testing::Test
    {
        void SetUp() override       { reset(); }
        void TearDown() override    { reset(); }

        // Brings back a fresh start: no translation mappings, no open store, no settings file on
        // disk, font sizes of 14, 15 and 22, and English.
        static void reset()
        {
            juce::LocalisedStrings::setCurrentMappings (nullptr);
            AppProperties::closeSharedStore();
            AppProperties::getSettingsFile().deleteFile();
            auto* c = ConstVar::getInstance();
            c->smallFontSize = 14.0f;
            c->mediumFontSize = 15.0f;
            c->largeFontSize = 22.0f;
            c->isEnglish = 1;
        }

        // Writes one setting through the shared store and then closes the store, so the value is
        // on disk before runStartupSettingsSteps opens the store again.
        static void store (const juce::String& key, const juce::String& value)
        {
            createAppProperties()->getUserSettings()->setValue (key, value);
            AppProperties::closeSharedStore();
        }

        // Reads the file through a separate PropertiesFile, so the check sees what was saved;
        // "<absent>" marks a key that was never written.
        static juce::String inFile (const juce::String& key)
        {
            juce::PropertiesFile file (AppProperties::getSettingsFile(), AppProperties::getOptions());
            return file.getValue (key, "<absent>");
        }
    };
}

TEST_F (StartupStepsTest, FontSizeSettingShiftsTheThreeSizes)
{
    struct Case { const char* stored; float small, medium, large; const char* afterwards; };

    // A stored 0 raises every size by 2, a stored 2 lowers every size by 2, and any other value
    // leaves the defaults; an empty setting is written back as "1". The text is read as a leading
    // integer: "abc" counts as 0, "1x" as 1, " 2" as 2 and "+0" as 0. Numbers beyond int range
    // match neither 0 nor 2. Whatever was stored stays unchanged in the file.
    const Case cases[] = {
        { "",    14, 15, 22, "1" },
        { "0",   16, 17, 24, "0" },
        { "1",   14, 15, 22, "1" },
        { "2",   12, 13, 20, "2" },
        { "3",   14, 15, 22, "3" },
        { "-1",  14, 15, 22, "-1" },
        { "7",   14, 15, 22, "7" },
        { "abc", 16, 17, 24, "abc" },   // no digits read as 0
        { "1x",  14, 15, 22, "1x" },
        { " 2",  12, 13, 20, " 2" },
        { "+0",  16, 17, 24, "+0" },
        { "123456789012345678901234567890", 14, 15, 22, "123456789012345678901234567890" },
        { "-123456789012345678901234567890", 14, 15, 22, "-123456789012345678901234567890" },
        { "4294967296", 14, 15, 22, "4294967296" },   // beyond int: not read as 0
        { "4294967298", 14, 15, 22, "4294967298" },   // nor as 2
    };

    for (const auto& c : cases)
    {
        // Each case starts from sizes 14, 15 and 22 and no settings file, so the expected sizes
        // never depend on an earlier case.
        reset();

        // An empty string here means no setting at all, not a stored empty value.
        if (juce::String (c.stored).isNotEmpty())
            store (SETTINGS_KEY_FONT_SIZE, c.stored);

        runStartupSettingsSteps();
        AppProperties::closeSharedStore();

        auto* sizes = ConstVar::getInstance();
        EXPECT_EQ (sizes->smallFontSize, c.small) << c.stored;
        EXPECT_EQ (sizes->mediumFontSize, c.medium) << c.stored;
        EXPECT_EQ (sizes->largeFontSize, c.large) << c.stored;
        EXPECT_EQ (inFile (SETTINGS_KEY_FONT_SIZE), juce::String (c.afterwards)) << c.stored;
    }
}

TEST_F (StartupStepsTest, LanguageFromTheLocaleOrTheSettingChoosesTheTranslation)
{
    struct Case { const char* locale; const char* stored; const char* inFile; bool chinese; };

    // With no stored language, a zh_CN locale writes "cn" and any other locale writes "en". A
    // stored value is kept as it is, and only the exact text "cn" turns Chinese on, so "CN" and
    // "zh" stay English.
    const Case cases[] = {
        { "zh_CN.UTF-8", "",   "cn", true },
        { "en_GB.UTF-8", "",   "en", false },
        { "de_DE.UTF-8", "",   "en", false },
        { "en_GB.UTF-8", "cn", "cn", true },
        { "zh_CN.UTF-8", "en", "en", false },
        { "zh_CN.UTF-8", "CN", "CN", false },
        { "zh_CN.UTF-8", "zh", "zh", false },
    };

    for (const auto& c : cases)
    {
        reset();
        const LocaleEnvironment locale { nullptr, nullptr, nullptr, c.locale };

        if (juce::String (c.stored).isNotEmpty())
            store (SETTINGS_KEY_LANGUAGE, c.stored);

        runStartupSettingsSteps();

        const auto label = juce::String (c.locale) + " / " + c.stored;
        EXPECT_EQ (inFile (SETTINGS_KEY_LANGUAGE), juce::String (c.inFile)) << label;
        EXPECT_EQ (ConstVar::getInstance()->isEnglish, c.chinese ? 0 : 1) << label;
        // With the Chinese mappings installed, TRANS gives a different text for this phrase; with
        // no mappings it gives back the phrase itself.
        EXPECT_EQ (TRANS ("Device Disconnected") != "Device Disconnected", c.chinese) << label;
    }
}
