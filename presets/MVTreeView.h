#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The preset tree: a juce::TreeView whose only key is Cmd+A (Ctrl+A on Linux), which selects
    every row shown. Arrow, page and home/end keys do nothing, so the keyboard never moves the
    selection under an open row menu.
*/
class MVTreeView : public juce::TreeView
{
public:
    MVTreeView();
    ~MVTreeView() override;

    /** The row menu's Export with two or more rows selected. */
    std::function<void()> onExportSelection;

    /** After an import into one row and after a file drop. */
    std::function<void()> onPresetImported;

    /** Cmd+A selects every row; every other key returns false. */
    bool keyPressed (const juce::KeyPress&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MVTreeView)
};
