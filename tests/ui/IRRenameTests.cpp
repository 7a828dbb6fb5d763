/*
 * Tests the IRRename panel: its static name filter over a table of typed and pasted texts, how the
 * name label reacts to committed and filtered edits, what save() hands to onSave, and where
 * resized() puts the field and the Save button. The filter tests call filterName directly. The
 * other tests build a panel, drive its public label and callback, and read the results back.
 */
#include "ui/IRRename.h"

#include <gtest/gtest.h>

namespace
{
    juce::String utf8 (const char* s) { return juce::String::fromUTF8 (s); }
}

TEST (IRRenameFilterTest, TableOfTypedAndPastedTexts)
{
    const struct { const char* what; juce::String typed; juce::String kept; } cases[] = {
        { "allowed characters left as typed", "My IR (v2)_x.y-'", "My IR (v2)_x.y-" },
        { "fifteen allowed characters",       "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO" },
        { "a sixteenth character",            "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO" },
        { "forty pasted characters",          juce::String::repeatedString ("abcd", 10), "abcdabcdabcdabc" },
        { "a slash between letters",          "Hall/Room", "HallRoom" },
        { "the file-name characters",         "a\\b/c:d*e?f\"g<h>i|j", "abcdefghij" },
        { "non-ASCII after two letters",      utf8 ("ab\xc3\xa9" "cd"), "ab" },
        { "Chinese at the start",             utf8 ("\xe5\xa4\xa7\xe5\x8e\x85" "Hall"), "" },
        { "a tab cuts like non-ASCII",        "ab\tcd", "ab" },
        { "DEL is dropped, not cut",          juce::String ("ab") + juce::String::charToString (0x7f) + "cd", "abcd" },
        { "only spaces",                      "   ", "   " },
        { "empty",                            "", "" },
        { "symbols kept and dropped",         "a+b=c!d@e#f$g%h", "abcdefgh" },
    };

    // Streaming c.what names the failing row in the gtest output.
    for (const auto& c : cases)
        EXPECT_EQ (IRRename::filterName (c.typed), c.kept) << c.what;

    // The table must itself respect the 15-character limit for allowed-only inputs.
    EXPECT_EQ (IRRename::filterName ("My IR (v2)_x.y-'"), "My IR (v2)_x.y-");
}

TEST (IRRenameFilterTest, TheFieldIsOnlySetWhenTheTextNeedsChanging)
{
    IRRename panel ("Room");

    // Committing with a synchronous notification runs the label's change through the filter, so
    // the slash is removed at once.
    panel.nameLabel.setText ("Big/Hall", juce::sendNotificationSync);     // a committed edit
    EXPECT_EQ (panel.nameLabel.getText(), "BigHall");

    // "Typed" needs no change, so applyNameFilter does not write it; the label keeps its earlier
    // text instead of becoming "Typed".
    panel.applyNameFilter ("Typed");                                      // fine as typed: the field is left alone
    EXPECT_EQ (panel.nameLabel.getText(), "BigHall");

    // Seventeen characters need cutting, so the filtered result is written: the first 15 are
    // "Typed16Characte".
    panel.applyNameFilter ("Typed16Characters");
    EXPECT_EQ (panel.nameLabel.getText(), "Typed16Characte");
}

TEST (IRRenameSaveTest, AnUneditedNameIsHandedOnUnchanged)
{
    // Filtering would cut this name at the é and at 15 characters. The expectation shows that
    // save() passes an unedited name through without filtering it.
    const auto original = utf8 ("A very long name with \xc3\xa9 / and more");
    IRRename panel (original);

    juce::StringArray saved;
    // Each call is collected, so the assertion also checks that onSave ran exactly once.
    panel.onSave = [&] (juce::String name) { saved.add (name); };

    panel.save();
    EXPECT_EQ (saved, juce::StringArray (original));
}

TEST (IRRenameSaveTest, AnEmptyNameBringsBackTheCurrentNameAndSavesNothing)
{
    IRRename panel ("Plate");

    juce::StringArray saved;
    panel.onSave = [&] (juce::String name) { saved.add (name); };

    // An empty name makes save() call nothing and write the panel's current name back into the
    // field.
    panel.nameLabel.setText ({}, juce::sendNotificationSync);
    panel.save();
    EXPECT_TRUE (saved.isEmpty());
    EXPECT_EQ (panel.nameLabel.getText(), "Plate");

    // Spaces are not empty.
    panel.nameLabel.setText ("  ", juce::sendNotificationSync);
    // Only the empty string triggers that restore. Two spaces are saved as they are.
    panel.save();
    EXPECT_EQ (saved, juce::StringArray ("  "));
}

TEST (IRRenameSaveTest, LayoutOfTheFieldAndTheButton)
{
    IRRename panel ("Plate");
    panel.setSize (500, 150);
    // In a 500 × 150 panel, the button starts 10 pixels to the right of the field's right edge
    // (125 + 200 + 10 = 335).
    EXPECT_EQ (panel.nameLabel.getBounds(), juce::Rectangle<int> (125, 30, 200, 30));
    EXPECT_EQ (panel.saveButton.getBounds(), juce::Rectangle<int> (335, 30, 100, 28));
    EXPECT_EQ (panel.saveButton.label, "Save");
}
