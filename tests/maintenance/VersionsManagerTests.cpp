/*
 * Checks the version bookkeeping of the maintenance code. It covers how version texts become
 * comparable integers, and how the shared VersionsManager singleton compares stored records with
 * the program's own version and the pedal's firmware. It also covers how VersionReply turns a
 * server's JSON reply into records. The fixture clears the singleton before and after each test,
 * because every test writes into the same shared instance and a leftover record would change the
 * next test's answer.
 */
#include "maintenance/VersionReply.h"
#include "maintenance/VersionsManager.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
    struct VersionsManagerTest : public ::testing::Test
    {
        void SetUp() override      { VersionsManager::getInstance()->clear(); }
        void TearDown() override   { VersionsManager::getInstance()->clear(); }

        static VersionsManager& versions()   { return *VersionsManager::getInstance(); }

        // Builds a record with only the two version texts set; every other field keeps its
        // default.
        static VersionRecord software (const char* version, const char* firmware = "1.0")
        {
            VersionRecord r;
            r.version = version;
            r.fmwrVer = firmware;
            return r;
        }
    };

    constexpr int intMax = std::numeric_limits<int>::max();
    constexpr int intMin = std::numeric_limits<int>::min();
}

TEST_F (VersionsManagerTest, VersionTextsReadAsNumbers)
{
    // Three parts read as major*1000000 + minor*1000 + patch and two parts as major*1000 + minor,
    // so " -1.2" gives -1000 + 2 = -998. One or four parts give 0, and an empty part counts as 0.
    const struct { const char* text; int expected; } cases[] =
    {
        { "V 1.2.3", 1002003 }, { "1.0.2", 1000002 }, { "B 1.2", 1002 }, { "1.3", 1003 },
        { "1.2.3.4", 0 }, { "", 0 }, { "7", 0 }, { "VB  ", 0 },
        { "1.2.", 1002000 }, { ".", 0 }, { "..", 0 }, { "1..3", 1000003 },
        { "1.0.10", 1000010 }, { "1.0.9", 1000009 },
        { " -1.2", -998 }, { "+2.5", 2005 }, { "1x.2y", 1002 }, { "a.b.c", 0 },
        { "v 1.2", 2 },   // only upper-case letters are removed: "v1" reads as 0
        // Too large for an int: each part saturates, the result is clamped.
        { "3000.0.0", intMax }, { "2147.483.647", intMax }, { "2147.483.648", intMax },
        { "99999999999999999999.0", intMax }, { "-3000.0.0", intMin },
        { "0.0.99999999999999999999999", intMax }, { "2146.999.999", 2146999999 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (VersionsManager::versionToInt (c.text), c.expected) << c.text;
}

TEST_F (VersionsManagerTest, NewSoftwareAgainstTheProgramsOwnVersion)
{
    EXPECT_EQ (VersionsManager::getOwnVersion(), "1.0.2");
    EXPECT_FALSE (versions().isNewSoftware()) << "no records";

    // The own version reads 1000002, so "1.1", a two-part text worth only 1001, counts as older,
    // and "garbage" reads 0.
    const struct { const char* version; bool newer; } cases[] =
    {
        { "1.0.3", true }, { "1.1", false }, { "1.0.2", false }, { "1.0.10", true },
        { "3000.0.0", true }, { "garbage", false },
    };

    for (const auto& c : cases)
    {
        versions().clear();
        versions().addRecord (software (c.version));
        EXPECT_EQ (versions().isNewSoftware(), c.newer) << c.version;
    }
}

TEST_F (VersionsManagerTest, NewFirmwareNeedsThePedalsVersion)
{
    // Without a firmware text from the device, no record counts as newer, not even one with
    // "9.9.9".
    versions().addRecord (software ("1.0.0", "9.9.9"));
    EXPECT_FALSE (versions().isNewFirmware()) << "pedal version unknown";

    // Both sides go through versionToInt: "V 1.2.3" is 1002003, so "1.3" (1003) is older and
    // "1.2.4" (1002004) is newer. "V 0.999" reads 999, below the default's 1000.
    const struct { const char* device; const char* record; bool newer; } cases[] =
    {
        { "V 1.2.3", "1.3", false }, { "V 1.2.3", "1.2.4", true }, { "B 1.2.3", "1.2.3", false },
        { "V 0.0.1", nullptr, true },    // a record without "fmwr_ver" counts as 1.0 (1000), above 1
        { "V 1.2", nullptr, false }, { "V 0.999", nullptr, true },
    };

    for (const auto& c : cases)
    {
        versions().clear();
        versions().setDeviceFirmwareText (c.device);
        // An empty object goes through fromVar, so the record gets the same defaults a reply
        // without the field would give.
        versions().addRecord (c.record != nullptr ? software ("1.0.0", c.record) : VersionRecord::fromVar (juce::var (new juce::DynamicObject())));
        EXPECT_EQ (versions().isNewFirmware(), c.newer) << c.device << " / " << (c.record ? c.record : "(missing)");
    }
}

TEST_F (VersionsManagerTest, AnnouncesTheLargestNewerVersionTheFirstOfEquals)
{
    // 1.0.10 is newer than 1.0.2; a text comparison would have kept "1.0.2".
    versions().addRecord (software ("1.0.10"));
    EXPECT_EQ (versions().getSoftwareVersionToAnnounce(), "1.0.10");

    versions().addRecord (software ("1.0.9"));
    // This also reads 1000010; of records with the largest value, the first one added is the one
    // announced.
    versions().addRecord (software ("V 1.0.10"));
    EXPECT_EQ (versions().getSoftwareVersionToAnnounce(), "1.0.10") << "first of equals";

    versions().clear();
    versions().addRecord (software ("1.0.1"));
    EXPECT_EQ (versions().getSoftwareVersionToAnnounce(), "1.0.2") << "none newer: the program's own";

    versions().setDeviceFirmwareText ("V 1.2.3");
    // Firmware is ranked by value as well: "1.2.10" (1002010) wins over "1.2.9" (1002009).
    versions().addRecord (software ("2.0.0", "1.2.10"));
    versions().addRecord (software ("2.0.1", "1.2.9"));
    EXPECT_EQ (versions().getFirmwareVersionToAnnounce(), "1.2.10");
}

TEST_F (VersionsManagerTest, RecordsFromRepliesTable)
{
    // The code may be 200 as a number, as a text or as 200.0. A missing or different code, one too
    // large for an int, a non-object top level or a parser failure rejects the whole reply with no
    // records. Code 200 with a missing or non-array "data" is accepted with none.
    const struct { const char* body; bool accepted; int count; } cases[] =
    {
        { R"({"code":200,"data":[{"version":"1.0.3"}]})", true, 1 },
        { R"({"code":"200","data":[{"version":"1.0.3"},{"version":"1.0.4"}]})", true, 2 },
        { R"({"code":200.0,"data":[]})", true, 0 },
        { R"({"code":404,"data":[{"version":"1.0.3"}]})", false, 0 },
        { R"({"data":[{"version":"1.0.3"}]})", false, 0 },
        { R"({"code":200,"data":{"version":"1.0.3"}})", true, 0 },
        { R"({"code":200})", true, 0 },
        { R"({"code":1e300,"data":[{}]})", false, 0 },
        { R"({"code":"99999999999999999999999","data":[{}]})", false, 0 },
        { R"([200])", false, 0 },
        { "not json", false, 0 },
        // What JUCE's parser cannot take: too many digits, a sign alone, an empty key.
        { R"({"code":200,"data":[{"debug":88888888888888888888}]})", false, 0 },
        { R"({"code":200,"data":[{"debug":1e8888888888}]})", false, 0 },
        { R"({"code":200,"data":[{"debug":1E-8888888888}]})", false, 0 },
        { R"({"code":200,"data":[{"debug":1e+8888888888}]})", false, 0 },
        { R"({"code":200,"data":[{"debug":1e-888888888}]})", true, 1 },
        { R"({"code":200,"data":[{"debug":123456789012345678}]})", true, 1 },
        { R"({"code":200,"data":[{"debug":-x}]})", false, 0 },
        { R"({"code":200,"data":[{"": 1}]})", false, 0 },
        { R"({"code":200,"data":[{"\u0000x": 1}]})", false, 0 },
        { R"({"code":200,"data":[{"md5":"", "version":"-"}]})", true, 1 },
        { "", false, 0 },
    };

    for (const auto& c : cases)
    {
        juce::Array<VersionRecord> records;
        EXPECT_EQ (VersionReply::readRecords (c.body, records), c.accepted) << c.body;
        EXPECT_EQ (records.size(), c.count) << c.body;
    }
}

TEST_F (VersionsManagerTest, MissingKeysTakeTheirDefaults)
{
    juce::Array<VersionRecord> records;
    // The first entry has only an unknown key, so it shows every default; the second shows a
    // number (1.5) kept as text and a text ("7") read as a number.
    ASSERT_TRUE (VersionReply::readRecords (R"({"code":200,"data":[{"name":"x"},
        {"product_id":"7","version":1.5,"site_page":"p","down_url":"d","description":"D","md5":"m","fmwr_ver":"2.0","debug":0}]})", records));
    ASSERT_EQ (records.size(), 2);

    const auto& d = records.getReference (0);
    EXPECT_EQ (d.productId, 19);
    EXPECT_EQ (d.version, "0.0");
    EXPECT_EQ (d.sitePage, "0.0");
    EXPECT_EQ (d.downUrl, "0.0");
    EXPECT_EQ (d.description, "ZD-730");
    EXPECT_EQ (d.md5, "0.0");
    EXPECT_EQ (d.fmwrVer, "1.0");
    EXPECT_EQ (d.debug, 1);

    const auto& f = records.getReference (1);
    EXPECT_EQ (f.productId, 7);
    EXPECT_EQ (f.version, "1.5");
    EXPECT_EQ (f.fmwrVer, "2.0");
    EXPECT_EQ (f.description, "D");
    EXPECT_EQ (f.debug, 0);
}

TEST_F (VersionsManagerTest, DeepNestingIsRefusedUnparsed)
{
    // The outer object and the "data" array count as two levels, so nested(64) holds 62 inner
    // arrays and is 64 deep, the deepest accepted.
    const auto nested = [] (int depth)
    {
        return "{\"code\":200,\"data\":[" + juce::String::repeatedString ("[", depth - 2)
             + juce::String::repeatedString ("]", depth - 2) + "]}";
    };

    juce::Array<VersionRecord> records;
    EXPECT_TRUE (VersionReply::readRecords (nested (64), records));
    EXPECT_FALSE (VersionReply::readRecords (nested (65), records));
    EXPECT_FALSE (VersionReply::readRecords (nested (100000), records)) << "must not recurse into it";

    // Brackets inside strings do not nest.
    EXPECT_TRUE (VersionReply::readRecords ("{\"code\":200,\"data\":[{\"md5\":\"" + juce::String::repeatedString ("[{", 200) + "\\\"\"}]}", records));
    // The escaped quote must not end the string early, or its 400 brackets would count as nesting.
    EXPECT_EQ (records.size(), 1);
}

TEST_F (VersionsManagerTest, TheSameVersionTwiceKeepsTheLaterRecord)
{
    auto first = software ("1.0.3");
    first.md5 = "first";
    auto second = software ("1.0.3");
    second.md5 = "second";

    versions().addRecord (first);
    versions().addRecord (software ("1.0.4"));
    versions().addRecord (second);

    // Storing a version again drops the earlier record and appends the new one, so the later
    // "1.0.3" ends up after "1.0.4".
    const auto records = versions().getRecords();
    ASSERT_EQ (records.size(), 2);
    EXPECT_EQ (records[0].version, "1.0.4");
    EXPECT_EQ (records[1].md5, "second");
}

TEST_F (VersionsManagerTest, FactoryVersionIsTheGreatestDescriptionByText)
{
    // Descriptions are compared as text: "1.0.9" beats "1.0.10" because '9' sorts above '1' at the
    // fifth character. The result starts as "1", which stands when no description is greater, the
    // reply is rejected or the body is not JSON.
    const struct { const char* body; const char* latest; } cases[] =
    {
        { R"({"code":200,"data":[{"description":"1.0.9"},{"description":"1.0.10"}]})", "1.0.9" },
        { R"({"code":200,"data":[{"version":"2"}]})", "1" },
        { R"({"code":200,"data":[{"description":"0"}]})", "1" },
        { R"({"code":200,"data":[{"description":"B-2"},{"description":"A-9"}]})", "B-2" },
        { R"({"code":500,"data":[{"description":"9"}]})", "1" },
        { "<html>", "1" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (VersionReply::latestFactoryVersion (c.body), c.latest) << c.body;
}
