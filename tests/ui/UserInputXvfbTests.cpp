// Real windows: run under Xvfb (the test command does). Skipped without a display.
// The shared input helper must reach components as a user's input does.

#include "support/MessagePump.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

namespace
{
    // Records what the helpers deliver: each mouse-down as a word, the double-click count, the
    // last drag description and the last dropped file list.
    struct Recorder : public juce::Component,
                      public juce::DragAndDropTarget,
                      public juce::FileDragAndDropTarget
    {
        void mouseDown (const juce::MouseEvent& e) override
        {
            // The right-click test comes before shift and command, so a right click with a
            // modifier still logs "right"; commandModifier logs "ctrl".
            downs.add (e.mods.isPopupMenu() ? "right" : e.mods.isShiftDown() ? "shift" : e.mods.isCommandDown() ? "ctrl" : "left");
        }

        void mouseDoubleClick (const juce::MouseEvent&) override   { ++doubleClicks; }

        // Accepting every source and every file list leaves the outcome of a drop to the helpers
        // alone.
        bool isInterestedInDragSource (const SourceDetails&) override   { return true; }
        void itemDropped (const SourceDetails& details) override        { dropped = details.description.toString(); }

        bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
        void filesDropped (const juce::StringArray& f, int, int) override { files = f; }

        juce::StringArray downs, files;
        int doubleClicks = 0;
        juce::String dropped;
    };

    struct DragSource : public juce::Component
    {
        void mouseDrag (const juce::MouseEvent&) override
        {
            // mouseDrag fires on each move, so the active check starts only one drag per gesture;
            // the container is looked up among the parents, and Window is one.
            if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
                if (! container->isDragAndDropActive())
                    container->startDragging ("row 7", this);
        }
    };

    // The drag container must be an ancestor of the source for findParentDragContainerFor to find
    // it.
    struct Window : public juce::Component, public juce::DragAndDropContainer
    {
        Window()
        {
            for (auto* c : std::initializer_list<juce::Component*> { &button, &editor, &source, &target })
                addAndMakeVisible (c);

            // The source and target do not overlap, so a drop can land only on the target.
            button.setBounds (10, 10, 100, 30);
            editor.setBounds (10, 50, 200, 30);
            source.setBounds (10, 100, 100, 50);
            target.setBounds (200, 100, 150, 100);
            setSize (400, 260);
            // A desktop peer makes the window real to the display server, so input takes the
            // platform's path.
            addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            setVisible (true);
        }

        juce::TextButton button { "Press" };
        juce::TextEditor editor;
        DragSource source;
        Recorder target;
    };

    struct UserInputUnderXvfb : public ::testing::Test
    {
        void SetUp() override
        {
            // GTEST_SKIP in SetUp skips the test body too, so no test runs with a null window.
            if (! hasDisplay())
                GTEST_SKIP() << "needs a display (run under xvfb-run)";

            window = std::make_unique<Window>();
            // The peer appears asynchronously, so messages are pumped until the window is showing.
            ASSERT_TRUE (pumpMessagesUntil ([&] { return window->isShowing(); }));
        }

        std::unique_ptr<Window> window;
    };
}

TEST_F (UserInputUnderXvfb, ClicksRightClicksModifiersAndDoubleClicks)
{
    int clicks = 0;
    window->button.onClick = [&] { ++clicks; };
    // One click finds the button by its text and the other uses it directly; both must fire
    // onClick.
    userInput::click (*userInput::findButton (*window, "Press"));
    userInput::click (window->button);
    EXPECT_EQ (clicks, 2);

    auto& target = window->target;
    userInput::click (target);
    userInput::click (target);
    EXPECT_EQ (target.doubleClicks, 0) << "separate clicks never join into a double click";

    userInput::rightClick (target);
    userInput::click (target, juce::ModifierKeys::shiftModifier);
    userInput::click (target, { 5, 5 }, juce::ModifierKeys::commandModifier);
    // A double click delivers two mouse-downs and one double-click call, hence the two trailing
    // "left" entries.
    userInput::doubleClick (target);

    EXPECT_EQ (target.downs, juce::StringArray ({ "left", "left", "right", "shift", "ctrl", "left", "left" }));
    EXPECT_EQ (target.doubleClicks, 1);
}

TEST_F (UserInputUnderXvfb, KeysReachTheFocusedEditor)
{
    userInput::click (window->editor);
    // Focus is grabbed explicitly so that typing does not depend on the click having moved it.
    window->editor.grabKeyboardFocus();
    userInput::typeText (window->editor, "Hall 2");
    userInput::pressKey (window->editor, juce::KeyPress (juce::KeyPress::backspaceKey));
    // Backspace removes the "2" from "Hall 2", leaving "Hall " with its trailing space.
    EXPECT_EQ (window->editor.getText(), "Hall ");
}

TEST_F (UserInputUnderXvfb, DragAndDropAndDroppedFiles)
{
    userInput::drag (window->source, { 20, 20 }, window->target, { 60, 50 });
    // The drop is delivered later, so messages are pumped until it arrives.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window->target.dropped.isNotEmpty(); }));
    EXPECT_EQ (window->target.dropped, "row 7");

    userInput::dropFiles (window->target, { "/tmp/a.wav", "/tmp/b.hrir" });
    // The dropped files are checked right away, with no pumping.
    EXPECT_EQ (window->target.files, juce::StringArray ({ "/tmp/a.wav", "/tmp/b.hrir" }));
}

TEST_F (UserInputUnderXvfb, MenuItemsAreFoundAndChosen)
{
    juce::PopupMenu menu;
    menu.addItem (1, "Rename");
    menu.addItem (2, "Delete");

    int chosen = -1;
    // No menu is open yet, so the lookup finds nothing.
    EXPECT_EQ (userInput::findMenuItem ("Rename"), nullptr) << "no menu yet";
    userInput::click (window->target);   // the user was here before the menu opened
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&window->target),
                        [&] (int result) { chosen = result; });
    ASSERT_TRUE (userInput::chooseMenuItem ("Delete"));
    // The chosen result reaches the callback later, through the message loop.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return chosen != -1; }));
    EXPECT_EQ (chosen, 2);
}
