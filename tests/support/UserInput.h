#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    User input for tests with real windows (under Xvfb): mouse, keys and file drops are handed
    to the window's peer, so JUCE's own hit testing, focus, selection, menus, drag and drop and
    modal blocking all run as they do for a user.

    The component must be showing in a window. Positions are in the component's own
    coordinates; without one, its centre. A click or a drag first waits until the component's
    window holds the X focus (unless a modal component blocks it), as a window manager would
    give it: JUCE's menus close themselves without it. Each click is a new gesture: clicks made
    one after the other never join into a double click unless doubleClick() is asked for.
*/
namespace userInput
{
    /** A left click (press and release), with optional modifier keys (shift, ctrl, alt). */
    void click (juce::Component& target, juce::ModifierKeys modifiers = {});
    void click (juce::Component& target, juce::Point<int> position, juce::ModifierKeys modifiers = {});

    /** A right click, as used for pop-up menus. */
    void rightClick (juce::Component& target);
    void rightClick (juce::Component& target, juce::Point<int> position);

    /** Two left clicks close together in time and place. */
    void doubleClick (juce::Component& target);
    void doubleClick (juce::Component& target, juce::Point<int> position);

    /** A left drag from one place to another (which may be in another component of the same
        window), moving in steps so that drag-and-drop containers see the drag start. */
    void drag (juce::Component& from, juce::Point<int> fromPosition,
               juce::Component& to, juce::Point<int> toPosition,
               juce::ModifierKeys modifiers = {}, int steps = 10);

    /** Files dragged from outside the program and dropped on the component. */
    void dropFiles (juce::Component& target, const juce::StringArray& files);
    void dropFiles (juce::Component& target, juce::Point<int> position, const juce::StringArray& files);

    /** A key press delivered to whatever has the keyboard focus in the component's window.
        Call target.grabKeyboardFocus() first when the focus matters. */
    void pressKey (juce::Component& target, const juce::KeyPress& key);

    /** Types the text character by character, as pressKey does. */
    void typeText (juce::Component& target, const juce::String& text);

    //==============================================================================
    /** The first showing button (in the component or below) whose text is `text`. */
    juce::Button* findButton (juce::Component& root, const juce::String& text);

    /** The item of an open pop-up menu whose text is `text`, or nullptr. */
    juce::Component* findMenuItem (const juce::String& text);

    /** Waits for an open pop-up menu's item with this text and chooses it; false when no such
        item came. */
    bool chooseMenuItem (const juce::String& text);

    /** The modal alert window that is open now, or nullptr. */
    juce::AlertWindow* findAlert();

    /** The title an alert shows in its title band (the program's alert look draws it). */
    juce::String getAlertTitle (juce::AlertWindow& alert);

    /** Waits until an alert is open and returns it; nullptr when none came. */
    juce::AlertWindow* waitForAlert();

    /** Clicks the alert's button with this text, hands the focus to the window under the alert
        before the alert's window goes, and waits until it has gone (its answer's callback has
        run then); false when it has no such button or the alert stayed. */
    bool pressAlertButton (juce::AlertWindow& alert, const juce::String& text);

    /** Waits until no component is modal and no alert shows; false when that did not come.
        An answered alert leaves the modal stack only on a later turn of the loop, with the
        answer's callback: input sent before then is lost or goes to the alert. */
    bool waitUntilNothingModal();
}
