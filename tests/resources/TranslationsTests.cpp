/*
 * Checks the two translation tables built by translations::create, English when passed true and
 * Chinese when passed false. One test scans the source folders for every string literal handed to
 * translate() or TRANS(), turns each back into its text and requires the Chinese table to hold it
 * as a key. The other tests pin each table's header fields, the English entry count, a few Chinese
 * renderings, exact key spellings and the one-space alert title that has no entry.
 */
#include "resources/Translations.h"
#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
    // Turns a literal's source spelling back into its text. \n and \t become newline and tab, and
    // any other backslash pair gives its second character. For example, the six source characters
    // a\"b\\n give the four characters a"b\n. A trailing lone backslash is kept as it is.
    juce::String unescapeCppLiteral (const std::string& s)
    {
        std::string out;

        for (size_t i = 0; i < s.size(); ++i)
        {
            if (s[i] == '\\' && i + 1 < s.size())
            {
                // Advancing here stops the escaped character from starting a pair of its own.
                const auto c = s[++i];
                out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
            }
            else
            {
                out += s[i];
            }
        }

        // Read as UTF-8, so a non-ASCII literal in the source equals the table key written the
        // same way.
        return juce::String::fromUTF8 (out.data(), (int) out.size());
    }

    // Every literal the program hands to translate() or TRANS(), with the file it is in.
    std::vector<std::pair<juce::String, juce::String>> findTranslatedLiterals()
    {
        // Matches translate or TRANS as whole words, then "(", a single string literal and ")".
        // Group 1 is the text between the quotes, and the \\. branch keeps escaped quotes inside
        // it. An argument that is a variable, a concatenation or several adjacent literals is not
        // matched.
        static const std::regex call (R"((?:\btranslate|\bTRANS)\s*\(\s*"((?:[^"\\]|\\.)*)\"\s*\))");
        std::vector<std::pair<juce::String, juce::String>> found;

        // Each folder is searched recursively for .cpp and .h files.
        for (const auto* folder : { "app", "presets", "irs", "maintenance", "ui", "stores", "link", "codec", "core", "resources", "platform" })
        {
            for (const auto& entry : juce::RangedDirectoryIterator (sourceTree().getChildFile (folder), true, "*.cpp;*.h"))
            {
                const auto text = entry.getFile().loadFileAsString().toStdString();

                for (std::sregex_iterator it (text.begin(), text.end(), call), end; it != end; ++it)
                    found.emplace_back (unescapeCppLiteral ((*it)[1].str()), entry.getFile().getFileName());
            }
        }

        return found;
    }
}

TEST (Translations, EveryTextTheProgramTranslatesHasAChineseEntry)
{
    const auto chinese = translations::create (false);
    const auto literals = findTranslatedLiterals();

    // Guards against a scan that found nothing, which would otherwise pass without checking
    // anything.
    ASSERT_FALSE (literals.empty());

    for (const auto& [key, file] : literals)
    {
        // The alert window's own title is one space and must stay one space in both languages.
        if (key == " ")
            continue;

        // A literal found in several files is checked once per file, and each failure names the
        // file.
        EXPECT_TRUE (chinese->getMappings().containsKey (key)) << "\"" << key << "\" in " << file;
    }
}

TEST (Translations, TheAlertWindowTitleSpaceHasNoEntry)
{
    for (const auto english : { true, false })
    {
        const auto table = translations::create (english);
        // Missing from both tables, so translate hands the space back unchanged in either
        // language.
        EXPECT_FALSE (table->getMappings().containsKey (" "));
        EXPECT_EQ (table->translate (" "), " ");
    }
}

TEST (Translations, EnglishHasItsFourEntries)
{
    const auto english = translations::create (true);

    // The header lines keep their brackets, and the framework reads them as they stand.
    EXPECT_EQ (english->getLanguageName(), "[English]");
    EXPECT_EQ (english->getCountryCodes().joinIntoString (" "), "[en]");
    // Exactly four entries. Keys absent from the table, like "Rename", still translate to
    // themselves.
    EXPECT_EQ (english->getMappings().size(), 4);

    for (const auto* key : { "Import Preset", "Export Preset", "ID" })
        EXPECT_EQ (english->translate (key), key);

    EXPECT_TRUE (english->getMappings().containsKey ("Morvek Audio"));
    EXPECT_EQ (english->translate ("Rename"), "Rename");
}

TEST (Translations, ChineseHasTheRenderingsThatAreNotPlainTranslations)
{
    const auto chinese = translations::create (false);

    EXPECT_EQ (chinese->getLanguageName(), "[SimplifiedChinese]");
    EXPECT_EQ (chinese->getCountryCodes().joinIntoString (" "), "[cn]");

    const struct { const char* key; const char* utf8; } cases[] = {
        { "Updating...", "\xe8\xaf\xbb\xe5\x8f\x96\xe4\xb8\xad" },        // 读取中
        { "Connect",     "\xe5\xb7\xb2\xe8\xbf\x9e\xe6\x8e\xa5" },        // 已连接
        { "Software",    "\xe8\xbd\xaf\xe4\xbb\xb6\xe8\xae\xbe\xe7\xbd\xae" }, // 软件设置
        { "Settings",    " \xe8\xae\xbe\xe7\xbd\xae" },                  // " 设置"
    };

    // The expected bytes are read as UTF-8 so that they compare as text with the table's
    // rendering.
    for (const auto& c : cases)
        EXPECT_EQ (chinese->translate (c.key), juce::String::fromUTF8 (c.utf8)) << c.key;
}

TEST (Translations, KeysKeepTheirSpellingAndPunctuation)
{
    const auto chinese = translations::create (false);

    // Lookups match a key exactly as the source spells it, including its letters, leading spaces
    // and punctuation, so a key typed any other way would not match.
    for (const auto* key : { "IR Nname", "IR Lenght", "Font size Centre", "Supported symbols: _ . - ( ) '",
                             " Conflicts with the ID of the imported file. Are you sure you want to replace the IR file?",
                             "File name cannot contain any of these characters: \\ / : * ? \" < > |",
                             "Last backup time: ", "(no recently selected files)" })
        EXPECT_TRUE (chinese->getMappings().containsKey (key)) << key;

    // Keys are compared case-sensitively.
    EXPECT_EQ (chinese->translate ("ok"), "ok");
}
