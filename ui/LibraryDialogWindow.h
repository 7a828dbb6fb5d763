#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The window of the libraries' modal dialogs: the preset import, the preset export and the IR
    export. 420 × 459, centred on the primary display, always on top, no visible title bar.

    The opener creates it with new and never deletes it: the window deletes itself when it is
    closed, on the next message-loop turn, because it is closed from inside the click handlers
    of its own dialog's buttons.
*/
class LibraryDialogWindow : public juce::DocumentWindow
{
public:
    static constexpr int windowWidth = 420;
    static constexpr int windowHeight = 459;

    /** A window on the desktop with this name and title-bar buttons; not shown yet. */
    LibraryDialogWindow (const juce::String& name, juce::Colour background, int requiredButtons);
    ~LibraryDialogWindow() override;

    /** Shows content (owned by the caller, usually a member of a subclass) without resizing to
        it, centres the window in the primary display's user area and makes it modal. */
    void open (juce::Component& content, bool takeKeyboardFocus);

    /** Hides the window at once and deletes it on the next message-loop turn. Safe to call
        from the dialog's own handlers and more than once. */
    void closeLater();

    /** True once the window is on its way out. */
    bool isClosing() const noexcept   { return closing; }

    /** Closes the window. */
    void closeButtonPressed() override;

    /** Whether the pedal is still there to read from and write to: its volume is found and its
        bank is loaded. When it is not, shows "Operation failed" / "Connection error. Please
        restart the software.", closes the window and returns false. The dialogs' "Import" and
        "Export" ask it first: a dialog stays open over the disconnected view after the pedal
        has gone, and the records behind it are then zeroed. */
    bool checkPedalOrClose();

    /** Where the window goes: centred in the primary display's user area (an empty area when
        there is no display). */
    static juce::Rectangle<int> getCentredBounds();

private:
    bool closing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibraryDialogWindow)
};
