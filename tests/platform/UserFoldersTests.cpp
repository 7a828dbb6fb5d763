/*
 * Checks which locale variable decides whether Chinese is the preferred language, and where the
 * user folders point while tests run. Each language case sets its four variables through a scoped
 * LocaleEnvironment, so one case's settings end before the next case starts. A failure prints the
 * four values, with a dash for a null one.
 */
#include "platform/UserFolders.h"
#include "support/LocaleEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>


TEST (PreferredLanguage, FirstLanguageStartingWithZhMeansChinese)
{
    // Each text field is the value of one locale variable, in the order LocaleEnvironment takes
    // them. The chinese field is the answer the case expects.
    struct Case { const char* language; const char* all; const char* messages; const char* lang; bool chinese; };

    // The cases follow the order in which the variables are read: LANGUAGE, then LC_ALL, then
    // LC_MESSAGES, then LANG. Only the first entry of LANGUAGE counts: zh_TW:en wins over an
    // English LANG, but en_US:zh_CN gives false even when LANG is Chinese.
    const Case cases[] = {
        { nullptr,       nullptr,       nullptr,       "zh_CN.UTF-8", true  },
        { nullptr,       nullptr,       nullptr,       "en_GB.UTF-8", false },
        { "zh_TW:en",    nullptr,       nullptr,       "en_US.UTF-8", true  },    // LANGUAGE comes first
        { "en_US:zh_CN", nullptr,       nullptr,       "zh_CN.UTF-8", false },
        { nullptr,       "zh_CN.UTF-8", "en_US.UTF-8", "en_US.UTF-8", true  },    // then LC_ALL
        { nullptr,       nullptr,       "zh_SG",       "en_US.UTF-8", true  },    // then LC_MESSAGES
        { nullptr,       "C",           nullptr,       nullptr,       false },
        { nullptr,       nullptr,       nullptr,       nullptr,       false },
        { "",            "",            "",            "de_DE",       false },
    };

    for (const auto& c : cases)
    {
        const LocaleEnvironment environment { c.language, c.all, c.messages, c.lang };
        EXPECT_EQ (platform::isPreferredLanguageChinese(), c.chinese)
            << (c.language ? c.language : "-") << " " << (c.all ? c.all : "-") << " "
            << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

TEST (UserFolders, TestsSeeTheirOwnFolders)
{
    // The test's library folder sits in a root of its own, apart from the home directory, and the
    // other user folders are its siblings.
    const auto library = platform::getSystemLibraryFolder();
    const auto root = library.getParentDirectory();

    EXPECT_EQ (library, root.getChildFile ("Library"));
    EXPECT_EQ (platform::getPreferencesFolder(), root.getChildFile ("Preferences"));
    EXPECT_EQ (platform::getDocumentsFolder(), root.getChildFile ("Documents"));
    EXPECT_EQ (platform::getCacheFolder(), root.getChildFile ("Cache"));
    EXPECT_NE (root, juce::File::getSpecialLocation (juce::File::userHomeDirectory));
}
