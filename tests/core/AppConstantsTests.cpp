/*
 * Pins the settings key names and language codes, the UTF-8 bytes of the sort marks, and the first
 * message of the update exchange.
 */
#include "core/AppConstants.h"

#include <gtest/gtest.h>

TEST (AppConstantsTest, SettingKeysAndLanguageCodes)
{
    EXPECT_EQ (SETTINGS_KEY_LANGUAGE, "Language");
    EXPECT_EQ (SETTINGS_KEY_FONT_SIZE, "FontSize");
    EXPECT_EQ (SETTINGS_KEY_DISK_TIPS, "DiskTips");
    EXPECT_EQ (SETTINGS_KEY_FIRMWARE_DIR, "FirmwareDir");
    EXPECT_EQ (LANGUAGE_CN, "cn");
    EXPECT_EQ (LANGUAGE_EN, "en");
}

TEST (AppConstantsTest, SortMarksAreASpaceAndAnArrowInUtf8)
{
    // Each mark is a space and an arrow; the arrow takes three bytes in UTF-8, so the mark is four
    // bytes but two characters.
    const struct { const juce::String& mark; std::string bytes; } cases[] = {
        { SORT_MARK_UP,   "\x20\xe2\x86\x91" },
        { SORT_MARK_DOWN, "\x20\xe2\x86\x93" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (std::string (c.mark.toRawUTF8()), c.bytes);
        EXPECT_EQ (c.mark.length(), 2);

        const auto title = juce::String ("IR Type");
        // Appending a mark to a column title adds exactly two characters.
        EXPECT_EQ ((title + c.mark).length(), title.length() + 2);
    }
}

TEST (AppConstantsTest, FirstMessageOfTheUpdateExchange)
{
    EXPECT_EQ (UPDATE_MSG_START, (std::vector<unsigned char> { 0x7E, 0x48, 0x01 }));
}
