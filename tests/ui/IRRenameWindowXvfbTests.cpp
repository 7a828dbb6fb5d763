// Real windows: run under Xvfb (the CI script does; locally use xvfb-run). Skipped without a display.

#include "support/MessagePump.h"
#include "ui/IRRenameWindow.h"

#include <gtest/gtest.h>

namespace
{
    // Fixture that opens a real IRRenameWindow. It records every name passed to the rename
    // callback in `renamed`, and holds the window through a SafePointer so a test can see when the
    // window deletes itself.
    struct IRRenameWindowTest : public ::testing::Test
    {
        void SetUp() override
        {
            // Skipping rather than failing lets the suite run on machines with no display.
            if (! hasDisplay())
                GTEST_SKIP() << "needs a display (run under xvfb-run)";
        }

        void TearDown() override
        {
            // The SafePointer is null if the window has already closed itself, and deleting a null
            // pointer does nothing. Pumping afterwards clears messages still queued for the
            // deleted window before the next test starts.
            delete window.getComponent();
            pumpPendingMessages();
        }

        IRRenameWindow* open (const juce::String& name)
        {
            // The callback captures this, which is why TearDown deletes the window before the
            // fixture goes away.
            auto* w = IRRenameWindow::show (name, [this] (juce::String n) { renamed.add (n); });
            window = w;
            // Waits on the message loop until the window is on screen, and fails the test if it
            // never gets there.
            EXPECT_TRUE (pumpMessagesUntil ([w] { return w->isShowing(); })) << "the window did not show";
            return w;
        }

        // Types into the name field as the user would: opens the editor and changes its text.
        void type (const juce::String& text)
        {
            auto& label = window->panel.nameLabel;

            // The editor is opened only when it is not already open. Successive type() calls
            // therefore reuse one editor, and a test can check whether a filtered edit closed it.
            if (! label.isBeingEdited())
                label.showEditor();

            auto* editor = label.getCurrentTextEditor();
            ASSERT_NE (editor, nullptr);
            // Passing true sends the change notification, and that notification is what runs the
            // name filter.
            editor->setText (text, true);
            pumpPendingMessages();
        }

        bool closes()
        {
            // Becomes true once the window has deleted itself, which clears the SafePointer.
            return pumpMessagesUntil ([this] { return window == nullptr; });
        }

        juce::Component::SafePointer<IRRenameWindow> window;
        juce::StringArray renamed;
    };
}

TEST_F (IRRenameWindowTest, OpensCentredWithItsTitleBarAndField)
{
    auto* w = open ("Plate");
    // The title bar is the top 30 pixels, and the close button is the rightmost 30 × 30 square
    // (500 − 30 = 470).
    EXPECT_EQ (w->getWidth(), 500);
    EXPECT_EQ (w->getHeight(), 180);
    EXPECT_TRUE (w->isCurrentlyModal());
    EXPECT_EQ (w->titleBar.getBounds(), juce::Rectangle<int> (0, 0, 500, 30));
    EXPECT_EQ (w->titleBar.closeButton->getBounds(), juce::Rectangle<int> (470, 0, 30, 30));
    EXPECT_EQ (w->panel.nameLabel.getText(), "Plate");
}

TEST_F (IRRenameWindowTest, SaveHandsOnTheNameAndTheWindowGoesAfterItsHandler)
{
    open ("Big Hall");
    // closes() waits for the deletion, and the handler must have received the unedited name
    // exactly once.
    window->panel.saveButton.triggerClick();

    EXPECT_TRUE (closes());
    EXPECT_EQ (renamed, juce::StringArray ("Big Hall"));
}

TEST_F (IRRenameWindowTest, TypingIsFilteredAndAnEditedNameIsSaved)
{
    open ("Room");

    // The slash is removed, which changes the text. The filtered "Room" is written and the editor
    // closes. "Cathedral" passes as typed and leaves the editor open.
    type ("Ro/om");
    EXPECT_FALSE (window->panel.nameLabel.isBeingEdited()) << "a changed text closes the editor";
    EXPECT_EQ (window->panel.nameLabel.getText(), "Room");

    type ("Cathedral");
    EXPECT_TRUE (window->panel.nameLabel.isBeingEdited()) << "a fine text keeps the editor open";

    // Forty characters are cut to 15, and save hands on exactly that filtered name.
    type (juce::String::repeatedString ("x", 40));
    EXPECT_EQ (window->panel.nameLabel.getText(), juce::String::repeatedString ("x", 15));

    window->panel.saveButton.triggerClick();
    EXPECT_TRUE (closes());
    EXPECT_EQ (renamed, juce::StringArray (juce::String::repeatedString ("x", 15)));
}

TEST_F (IRRenameWindowTest, ClearingTheFieldAndSavingPutsTheNameBack)
{
    open ("Spring");
    window->panel.nameLabel.setText ({}, juce::sendNotificationSync);

    window->panel.saveButton.triggerClick();
    pumpPendingMessages();

    // After an empty save the window still exists, shows the original name again and has reported
    // nothing.
    ASSERT_NE (window.getComponent(), nullptr);
    EXPECT_EQ (window->panel.nameLabel.getText(), "Spring");
    EXPECT_TRUE (renamed.isEmpty());
}

TEST_F (IRRenameWindowTest, TheCloseCrossClosesWithoutRenaming)
{
    open ("Spring");
    window->titleBar.closeButton->triggerClick();

    EXPECT_TRUE (closes());
    EXPECT_TRUE (renamed.isEmpty());
}

TEST_F (IRRenameWindowTest, EscapeDoesNotClose)
{
    open ("Spring");
    // Calling through the Component base still reaches the window's keyPressed override by virtual
    // dispatch.
    static_cast<juce::Component*> (window.getComponent())->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpPendingMessages();

    EXPECT_NE (window.getComponent(), nullptr);
    EXPECT_TRUE (renamed.isEmpty());
}
