/*
 * Tests the settings store behind createAppProperties, checking the file through valueInFile,
 * which parses the XML directly. The fixture closes the shared store and deletes the file before
 * and after each case. Access objects share one store, so a save through one keeps keys set
 * through another, and releasing an object writes its changes. An unreadable file is moved to a
 * dated name before the first save, with one line on stderr. A failed save is reported once while
 * values stay in memory for the run.
 */
#include "core/AppConstants.h"
#include "core/AppProperties.h"
#include "platform/UserFolders.h"
#include "support/UnsavableSettings.h"

#include <gtest/gtest.h>

namespace
{
    // Every case starts from no settings file and a closed store.
    struct AppPropertiesTest : public ::testing::Test
    {
        AppPropertiesTest()           { reset(); }
        ~AppPropertiesTest() override { reset(); }

        static void reset()
        {
            // The store is closed before the file is deleted, so each case starts with neither.
            AppProperties::closeSharedStore();
            AppProperties::getSettingsFile().deleteFile();
        }

        static std::unique_ptr<juce::XmlElement> readFile()
        {
            return juce::parseXML (AppProperties::getSettingsFile());
        }

        // Returns the val attribute of the VALUE element with that name, or an empty string when
        // the file is missing, cannot be parsed or lacks the key.
        static juce::String valueInFile (const juce::String& key)
        {
            if (auto xml = readFile())
                for (auto* e : xml->getChildWithTagNameIterator ("VALUE"))
                    if (e->getStringAttribute ("name") == key)
                        return e->getStringAttribute ("val");

            return {};
        }
    };
}

TEST_F (AppPropertiesTest, TheFileIsAmberTraceDotSettingsInThePreferencesFolder)
{
    EXPECT_EQ (AppProperties::getSettingsFile(),
               platform::getPreferencesFolder().getChildFile ("AmberTrace.settings"));

    const auto options = AppProperties::getOptions();
    EXPECT_EQ (options.millisecondsBeforeSaving, 3000);
    EXPECT_EQ (options.storageFormat, juce::PropertiesFile::storeAsXML);
    EXPECT_FALSE (options.ignoreCaseOfKeyNames);
}

TEST_F (AppPropertiesTest, AnOlderUserSavingLaterKeepsAKeyWrittenThroughAnother)
{
    // The main component's object is opened at start and lives for the whole run.
    auto a = createAppProperties();
    a->getUserSettings()->setValue (SETTINGS_KEY_LANGUAGE, LANGUAGE_CN);

    {
        // A second access object, whose save comes before the first one's.
        auto b = createAppProperties();
        b->getUserSettings()->setValue (SETTINGS_KEY_FIRMWARE_DIR, "/home/user/fw.bin");
        EXPECT_TRUE (b->saveIfNeeded());
    }

    a->getUserSettings()->setValue (SETTINGS_KEY_DISK_TIPS, 1);
    EXPECT_TRUE (a->saveIfNeeded());

    // The file keeps all three keys, so a's later save did not drop the key saved through b, and a
    // reads that key as well.
    EXPECT_EQ (valueInFile (SETTINGS_KEY_LANGUAGE), "cn");
    EXPECT_EQ (valueInFile (SETTINGS_KEY_FIRMWARE_DIR), "/home/user/fw.bin");
    EXPECT_EQ (valueInFile (SETTINGS_KEY_DISK_TIPS), "1");
    EXPECT_EQ (a->getUserSettings()->getValue (SETTINGS_KEY_FIRMWARE_DIR), "/home/user/fw.bin");
}

TEST_F (AppPropertiesTest, LettingGoOfAnAccessObjectWritesItsChanges)
{
    {
        // The object is released without an explicit save; the check below shows the value still
        // reaches the file.
        auto temporary = createAppProperties();
        temporary->getUserSettings()->setValue (SETTINGS_KEY_FONT_SIZE, "1");
    }

    EXPECT_EQ (valueInFile (SETTINGS_KEY_FONT_SIZE), "1");
}

TEST_F (AppPropertiesTest, ClosingTheStoreFlushesAndTheNextUserReadsTheFile)
{
    // The temporary object is released at the end of this statement, before the store is closed.
    createAppProperties()->getUserSettings()->setValue (SETTINGS_KEY_LANGUAGE, LANGUAGE_EN);
    AppProperties::closeSharedStore();

    EXPECT_EQ (createAppProperties()->getUserSettings()->getValue (SETTINGS_KEY_LANGUAGE), "en");
}

TEST_F (AppPropertiesTest, AMissingOrUnreadableFileGivesEmptyValues)
{
    const auto file = AppProperties::getSettingsFile();

    // Four broken starting states, each of which must open with no values.
    const struct { const char* what; std::function<void()> make; } cases[] = {
        { "missing",         [&] { file.deleteFile(); } },
        { "not XML",         [&] { file.getParentDirectory().createDirectory(); file.replaceWithText ("\x01\x02 garbage <<"); } },
        { "truncated XML",   [&] { file.replaceWithText ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"Language\" val=\"cn\""); } },
        { "a folder",        [&] { file.deleteFile(); file.createDirectory(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Closing the store before setting up the case makes the next object read the file afresh.
        AppProperties::closeSharedStore();
        c.make();

        auto settings = createAppProperties();
        EXPECT_EQ (settings->getUserSettings()->getValue (SETTINGS_KEY_LANGUAGE), juce::String());
        EXPECT_EQ (settings->getUserSettings()->getValue (SETTINGS_KEY_FONT_SIZE), juce::String());
        EXPECT_FALSE (settings->getUserSettings()->containsKey (SETTINGS_KEY_DISK_TIPS));

        // The object is released and the store closed before deleting, and deleteRecursively also
        // removes the folder of the last case.
        settings.reset();
        AppProperties::closeSharedStore();
        file.deleteRecursively();
    }
}

TEST_F (AppPropertiesTest, AMissingSettingsFolderIsCreatedOnSave)
{
    // Removes the whole preferences folder, not only the file.
    platform::getPreferencesFolder().deleteRecursively();

    auto settings = createAppProperties();
    settings->getUserSettings()->setValue (SETTINGS_KEY_LANGUAGE, LANGUAGE_CN);
    EXPECT_TRUE (settings->saveIfNeeded());
    EXPECT_TRUE (AppProperties::getSettingsFile().existsAsFile());
}

//==============================================================================
namespace
{
    struct StartCase
    {
        const char* name;
        const char* contents;   ///< what the settings file holds before the store opens
        bool setAside;          ///< moved aside, dated, before anything is written
        const char* language;   ///< what the store reads under "Language"
    };

    // Only Readable and Empty are kept in place; OneTypo has a single missing quote that breaks
    // the attribute.
    const StartCase startCases[] = {
        { "Readable",      "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"Language\" val=\"cn\"/>\n</PROPERTIES>\n", false, "cn" },
        { "Garbage",       "\x01\x02 garbage <<",                                                                                  true,  "" },
        { "Truncated",     "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"Language\" val=\"cn\"",                        true,  "" },
        { "OneTypo",       "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"Language val=\"cn\"/>\n</PROPERTIES>\n",       true,  "" },
        { "Empty",         "",                                                                                                     false, "" },
    };

    // Looks only in the settings folder itself, not below it, for names starting with the
    // set-aside prefix.
    juce::Array<juce::File> filesSetAside()
    {
        return AppProperties::getSettingsFile().getParentDirectory()
                   .findChildFiles (juce::File::findFiles, false, "AmberTrace.settings.unreadable*");
    }
}

TEST_F (AppPropertiesTest, AFileThatCannotBeReadIsMovedAsideBeforeTheFirstSave)
{
    for (const auto& c : startCases)
    {
        SCOPED_TRACE (c.name);
        // The fixture resets only around the whole test, so each case resets itself and clears
        // earlier set-aside files.
        reset();
        for (auto& f : filesSetAside())
            f.deleteFile();

        const auto file = AppProperties::getSettingsFile();
        file.getParentDirectory().createDirectory();
        // Writes the bytes as given, with no Unicode header and no change to line endings.
        ASSERT_TRUE (file.replaceWithText (c.contents, false, false, nullptr));

        // The time is taken before the store opens, so the date in the name can be checked against
        // either end of the run.
        const auto started = juce::Time::getCurrentTime();
        ::testing::internal::CaptureStderr();
        auto settings = createAppProperties();
        const auto printed = juce::String (::testing::internal::GetCapturedStderr());

        EXPECT_EQ (settings->getUserSettings()->getValue (SETTINGS_KEY_LANGUAGE), c.language);

        settings->getUserSettings()->setValue (SETTINGS_KEY_FIRMWARE_DIR, "/home/user/fw.bin");
        // The save must succeed even after setting a file aside, and the new key must land in the
        // settings file.
        EXPECT_TRUE (settings->saveIfNeeded());
        EXPECT_EQ (valueInFile (SETTINGS_KEY_FIRMWARE_DIR), "/home/user/fw.bin");

        const auto aside = filesSetAside();

        if (c.setAside)
        {
            ASSERT_EQ (aside.size(), 1);
            EXPECT_EQ (aside[0].loadFileAsString(), c.contents) << "the unreadable file is kept as it was";
            // Named after the moment it was set aside: a run across midnight may give either day.
            const auto named = [&] (juce::Time t) { return aside[0].getFileName().startsWith ("AmberTrace.settings.unreadable-" + t.formatted ("%Y-%m-%d")); };
            EXPECT_TRUE (named (started) || named (juce::Time::getCurrentTime())) << aside[0].getFileName();
            // The note on stderr must be a single line that names the set-aside path.
            EXPECT_EQ (printed.trimEnd().indexOfChar ('\n'), -1) << "one line: " << printed;
            EXPECT_TRUE (printed.contains (aside[0].getFullPathName())) << printed;
        }
        else
        {
            // A readable or empty file is left in place and nothing is printed.
            EXPECT_TRUE (aside.isEmpty());
            EXPECT_TRUE (printed.isEmpty()) << printed;
        }
    }

    for (auto& f : filesSetAside())
        f.deleteFile();
}

TEST_F (AppPropertiesTest, AFileSetAsideTheSameSecondKeepsTheEarlierOne)
{
    const auto file = AppProperties::getSettingsFile();
    const auto when = juce::Time::getCurrentTime();
    // The name is derived from the settings file and a time; a second call for the same moment,
    // with the first name taken, must give a new name that does not exist yet.
    const auto first = AppProperties::getUnreadableSettingsFile (file, when);
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (first.replaceWithText ("earlier"));

    const auto second = AppProperties::getUnreadableSettingsFile (file, when);
    EXPECT_NE (second, first);
    EXPECT_FALSE (second.exists());
    first.deleteFile();
}

TEST_F (AppPropertiesTest, AFailedSaveIsSaidOnceAndAChoiceKeepsItsValueForTheRun)
{
    // The test goes on only if the helper reports that it is in place; its file is the one that
    // the failure line must name.
    const UnsavableSettings unsavable;
    ASSERT_TRUE (unsavable.isInPlace());
    const auto& file = unsavable.getFile();

    ::testing::internal::CaptureStderr();
    auto settings = createAppProperties();
    settings->getUserSettings()->setValue (SETTINGS_KEY_LANGUAGE, LANGUAGE_CN);
    EXPECT_FALSE (settings->saveIfNeeded());
    settings->getUserSettings()->setValue (SETTINGS_KEY_FONT_SIZE, "2");
    EXPECT_FALSE (settings->saveIfNeeded());
    settings.reset();
    const auto printed = juce::String (::testing::internal::GetCapturedStderr());

    // Two failed saves and the release together print a single line.
    EXPECT_EQ (printed.trimEnd().indexOfChar ('\n'), -1) << "one line for every failure: " << printed;
    EXPECT_TRUE (printed.contains (file.getFullPathName())) << printed;
    // A fresh object still reads "cn" even though nothing was saved, so the open store kept the
    // value in memory.
    EXPECT_EQ (createAppProperties()->getUserSettings()->getValue (SETTINGS_KEY_LANGUAGE), "cn");
}
