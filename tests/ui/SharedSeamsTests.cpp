// The small seams the pages share: file patterns, the chooser, the file-name rule, the quit
// request, the parent component and the link clock's MultiTimer ids.

#include "core/FileNameRule.h"
#include "core/QuitRequest.h"
#include "platform/FilePatterns.h"
#include "resources/Translations.h"
#include "support/ManualLinkClock.h"
#include "support/MessagePump.h"
#include "support/ScriptedFileChooser.h"
#include "support/TemporaryFolder.h"
#include "ui/FileChooserSeam.h"
#include "ui/ParentComponet.h"

#include <gtest/gtest.h>

//==============================================================================
TEST (FilePatterns, WidensEveryPatternToEveryLetterCase)
{
    struct Case { const char* given; const char* expected; };

    // Each letter doubles the variants, and the first letter flips fastest. "*.bin" has three
    // letters, so it gives 2 × 2 × 2 = 8 patterns, while "*.7z" has one letter and gives 2. Comma
    // lists come back joined by semicolons, "*.a;*.A" gives no repeats, and patterns without
    // letters stay as given.
    const Case cases[] = {
        { "*.bin",        "*.bin;*.Bin;*.bIn;*.BIn;*.biN;*.BiN;*.bIN;*.BIN" },
        { "*.WAV",        "*.WAV;*.wAV;*.WaV;*.waV;*.WAv;*.wAv;*.Wav;*.wav" },
        { "*.7z",         "*.7z;*.7Z" },
        { "*.a, *.b",     "*.a;*.A;*.b;*.B" },
        { "*.a;*.A",      "*.a;*.A" },
        { "",             "" },
        { "*",            "*" },
        { "*.*",          "*.*" },
    };

    // The streamed input names the failing case in the test output.
    for (const auto& c : cases)
        EXPECT_EQ (platform::anyCaseWildcard (c.given), juce::String (c.expected)) << c.given;
}

// Of the five files, only the three whose whole extension is hrir, in any letter case, may match;
// d.wav and e.hrir.txt must stay out.
TEST (FilePatterns, ListingFindsUpperAndMixedCaseFiles)
{
    const TemporaryFolder folder;
    // Each file must be created successfully, or the count below would measure the setup rather
    // than the pattern.
    for (auto name : { "a.hrir", "b.HRIR", "c.Hrir", "d.wav", "e.hrir.txt" })
        ASSERT_TRUE (folder.getFile().getChildFile (name).create().wasOk());

    auto found = folder.getFile().findChildFiles (juce::File::findFiles, false, platform::anyCaseWildcard ("*.hrir"));
    // The listing order is not fixed, so sorting by name lets the checks index the results.
    found.sort();

    ASSERT_EQ (found.size(), 3);
    EXPECT_EQ (found[0].getFileName(), "a.hrir");
    EXPECT_EQ (found[1].getFileName(), "b.HRIR");
    EXPECT_EQ (found[2].getFileName(), "c.Hrir");
}

//==============================================================================
TEST (FileChooserSeam, RequestAlwaysNamesAModeAndMatchesAnyCase)
{
    using FBC = juce::FileBrowserComponent;

    struct Case { int given; int expected; };

    // When no mode is given, openMode is added; a given openMode or saveMode is kept along with
    // its other flags.
    const Case cases[] = {
        { FBC::canSelectFiles,                        FBC::openMode | FBC::canSelectFiles },
        { FBC::canSelectDirectories,                  FBC::openMode | FBC::canSelectDirectories },
        { FBC::openMode | FBC::canSelectMultipleItems | FBC::canSelectFiles,
                                                      FBC::openMode | FBC::canSelectMultipleItems | FBC::canSelectFiles },
        { FBC::saveMode | FBC::warnAboutOverwriting,  FBC::saveMode | FBC::warnAboutOverwriting },
    };

    for (const auto& c : cases)
    {
        // The title and starting folder pass through as given, while the pattern comes back
        // widened exactly as anyCaseWildcard widens it.
        const auto request = FileChooserSeam::makeRequest ("Pick", juce::File ("/tmp"), "*.bin", c.given);
        EXPECT_EQ (request.flags, c.expected);
        EXPECT_EQ (request.title, "Pick");
        EXPECT_EQ (request.initialFileOrDirectory, juce::File ("/tmp"));
        EXPECT_EQ (request.filePatterns, platform::anyCaseWildcard ("*.bin"));
    }
}

TEST (FileChooserSeam, ScriptedAnswersArriveLaterInOrder)
{
    ScriptedFileChooser chooser;
    const juce::File picked ("/tmp/firmware.bin");
    // Two answers are scripted before any request: a pick, then a cancel.
    chooser.pick ({ picked });
    chooser.cancel();

    std::vector<juce::Array<juce::File>> answers;
    const auto record = [&] (const juce::Array<juce::File>& files) { answers.push_back (files); };

    // Three requests against two scripted answers leave the third one waiting.
    FileChooserSeam::open ("", {}, "*.bin", juce::FileBrowserComponent::canSelectFiles, record);
    FileChooserSeam::open ("", {}, "*.bin", juce::FileBrowserComponent::canSelectFiles, record);
    FileChooserSeam::open ("", {}, "*.bin", juce::FileBrowserComponent::canSelectFiles, record);

    EXPECT_TRUE (answers.empty()) << "a chooser never answers inside open()";
    // Scripted answers arrive only through the message loop, in the order they were scripted.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return answers.size() == 2; }));

    EXPECT_EQ (answers[0], juce::Array<juce::File> { picked });
    // A cancel reaches the callback as an empty array.
    EXPECT_TRUE (answers[1].isEmpty());
    EXPECT_TRUE (chooser.hasPending());
    // Every request is recorded, answered or not, and the first carries openMode even though only
    // canSelectFiles was passed.
    EXPECT_EQ (chooser.getRequests().size(), 3u);
    EXPECT_TRUE ((chooser.getRequests()[0].flags & juce::FileBrowserComponent::openMode) != 0);

    // Answering the pending request reaches the callback at once, with both files and without
    // pumping messages.
    chooser.answerPending ({ picked, picked });
    ASSERT_EQ (answers.size(), 3u);
    EXPECT_EQ (answers[2].size(), 2);
}

//==============================================================================
TEST (FileNameRule, RefusesTheNineCharactersOnly)
{
    struct Case { const char* name; bool refused; };

    // Spaces, dots, hyphens, underscores, parentheses, apostrophes and the empty name are allowed.
    // Each of the nine characters is refused on its own; the backslash and quote are escaped in
    // C++, so each name holds a single forbidden character.
    const Case cases[] = {
        { "Clean Room", false }, { "a.b-c_(d)", false }, { "", false }, { "Hall 2'", false },
        { "a\\b", true }, { "a/b", true }, { "a:b", true }, { "a*b", true }, { "a?b", true },
        { "a\"b", true }, { "a<b", true }, { "a>b", true }, { "a|b", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (hasForbiddenFileNameCharacter (c.name), c.refused) << c.name;
}

TEST (FileNameRule, MessageIsTranslatedWhole)
{
    EXPECT_EQ (forbiddenFileNameMessage(),
               juce::String ("File name cannot contain any of these characters: \\ / : * ? \" < > |"));

    // JUCE takes ownership of the mappings object, hence the release().
    juce::LocalisedStrings::setCurrentMappings (translations::create (false).release());
    const auto chinese = forbiddenFileNameMessage();
    // The mappings are cleared before any check, so a failing expectation cannot leave them
    // installed for later tests.
    juce::LocalisedStrings::setCurrentMappings (nullptr);

    // The start is matched against a fixed UTF-8 prefix, and the end must keep the untranslated
    // character list, which shows the sentence is translated as one string.
    EXPECT_TRUE (chinese.startsWith (juce::CharPointer_UTF8 ("\xe6\x96\x87\xe4\xbb\xb6\xe5\x90\x8d"))) << chinese;
    EXPECT_TRUE (chinese.endsWith ("\\ / : * ? \" < > |")) << chinese;
}

//==============================================================================
TEST (QuitRequest, RunsTheReplacementAndNothingWithoutAnApplication)
{
    int quits = 0;
    // The replacement runs once per request, so two requests count two.
    setQuitRequestForTesting ([&] { ++quits; });
    requestQuit();
    requestQuit();
    // An empty function puts the real request back.
    setQuitRequestForTesting ({});
    EXPECT_EQ (quits, 2);

    // The test binary runs no application object: the real request has nobody to ask.
    requestQuit();
    EXPECT_EQ (quits, 2);
}

//==============================================================================
TEST (ParentComponet, KeepsEachListenerOnceInOrder)
{
    DataListener a, b;
    ParentComponet parent;
    EXPECT_TRUE (parent.dataListenerList.isEmpty());

    parent.addDataListener (&a);
    parent.addDataListener (&b);
    // Adding a listener again leaves a single entry, in the place of its first addition.
    parent.addDataListener (&a);
    EXPECT_EQ (parent.dataListenerList, (juce::Array<DataListener*> { &a, &b }));

    parent.removeDataListener (&a);
    // Removing a listener that is no longer there changes nothing.
    parent.removeDataListener (&a);
    EXPECT_EQ (parent.dataListenerList, (juce::Array<DataListener*> { &b }));
}

//==============================================================================
namespace
{
    // Counts callbacks per timer id; the map's operator[] starts a new id at zero.
    struct CountingMultiTimer : juce::MultiTimer
    {
        void timerCallback (int id) override    { ++ticks[id]; }
        std::map<int, int> ticks;
    };
}

TEST (LinkClockMultiTimer, ManualClockRecordsStartsAndStopsAndStartsNothing)
{
    // While this clock exists, getLinkClock() goes to it, as the recorded events below show.
    ManualLinkClock clock;
    CountingMultiTimer timer;

    getLinkClock().startMultiTimer (timer, 4, 1000);
    getLinkClock().startMultiTimer (timer, 2, 1000);
    getLinkClock().stopMultiTimer (timer, 4);

    EXPECT_FALSE (clock.isTimerRunning (timer, 4));
    EXPECT_EQ (clock.getTimerPeriod (timer, 2), 1000);
    EXPECT_FALSE (timer.isTimerRunning (2)) << "the manual clock starts no real timer";

    using E = ManualLinkClock::MultiTimerEvent;
    // Starts record their period and a stop records period 0, in call order, for this timer only.
    EXPECT_EQ (clock.takeMultiTimerEvents (timer), (std::vector<E> { { 4, 1000 }, { 2, 1000 }, { 4, 0 } }));
    // Taking the record empties it.
    EXPECT_TRUE (clock.takeMultiTimerEvents (timer).empty());
    EXPECT_TRUE (clock.isTimerRunning (timer, 2)) << "taking the record keeps the state";
}

TEST (LinkClockMultiTimer, RealClockRunsTheTimer)
{
    // No ManualLinkClock exists here, so getLinkClock() starts a real JUCE timer.
    CountingMultiTimer timer;

    getLinkClock().startMultiTimer (timer, 3, 1);
    EXPECT_TRUE (timer.isTimerRunning (3));
    EXPECT_EQ (timer.getTimerInterval (3), 1);
    // With a 1 ms interval, the timer ticks as soon as messages are pumped.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return timer.ticks[3] > 0; }));

    getLinkClock().stopMultiTimer (timer, 3);
    EXPECT_FALSE (timer.isTimerRunning (3));
}
