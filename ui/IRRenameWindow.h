#pragma once

#include "ui/IRRename.h"

#include <functional>

/**
    The dialog in which the user types a new name for a preset or an IR. It knows nothing of
    presets or IRs: it hands the name to `onRename` and closes; checking and applying the name
    is the opener's work.

    The opener creates it with new and never deletes it: the window deletes itself after Save
    or on its close button (on the next message-loop turn, so that nothing runs on a destroyed
    window). show() does everything an opener needs.
*/
class IRRenameWindow : public juce::DialogWindow
{
public:
    /** The window, its panel showing `currentName`, and its title bar. */
    explicit IRRenameWindow (const juce::String& currentName);
    ~IRRenameWindow() override;

    /** Called at most once, with the name to apply, when the user saves a non-empty name. */
    std::function<void (juce::String)> onRename;

    /** Opens a dialog the way the program's pages do: 500 × 180 centred on the primary
        display, a 30-pixel title bar, modal, deleted when it closes. */
    static IRRenameWindow* show (const juce::String& currentName, std::function<void (juce::String)> onRename);

    /** Draws the dialog window's background only. */
    void paint (juce::Graphics&) override;

    /** The dialog's layout, then the title bar across the top. */
    void resized() override;

    /** Closes the window without calling onRename. */
    void closeButtonPressed() override;

    //==============================================================================
    /** The black title band with "Rename" and the close cross. */
    class TitleBarComponent : public juce::Component
    {
    public:
        explicit TitleBarComponent (IRRenameWindow& ownerWindow);
        ~TitleBarComponent() override;

        /** Black, with "Rename" in bold. */
        void paint (juce::Graphics&) override;

        /** The close button in the 30 × 30 square at the right. */
        void resized() override;

        /** The window it belongs to. */
        IRRenameWindow& owner;

        /** The white cross. */
        std::unique_ptr<juce::ImageButton> closeButton;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TitleBarComponent)
    };

    /** The panel: name field, Save button, hints. */
    IRRename panel;

    /** The title band. */
    TitleBarComponent titleBar;

    /** True once the window is on its way out. */
    bool isClosing() const noexcept   { return closing; }

private:
    void closeLater();

    bool closing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IRRenameWindow)
};
