#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The rename dialog's name field: a label whose in-place editor takes at most 32 characters
    and reports every change of its text, so that the dialog can filter as the user types.
*/
class InputNameViewLabel : public juce::Label
{
public:
    InputNameViewLabel();

    /** Called with the editor's whole text after each change (and on focus loss). */
    std::function<void (juce::String)> onEditorTextChanged;

    /** The standard editor, limited to 32 characters. */
    juce::TextEditor* createEditorComponent() override;

    /** Hands the editor's text to onEditorTextChanged; commits nothing itself. */
    void textEditorTextChanged (juce::TextEditor&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputNameViewLabel)
};
