/*
 * A Label whose in-place editor is capped at 32 characters and reports every text change to
 * onEditorTextChanged.
 */
#include "ui/InputNameViewLabel.h"

InputNameViewLabel::InputNameViewLabel()
    : juce::Label (juce::String(), juce::String())
{
}

juce::TextEditor* InputNameViewLabel::createEditorComponent()
{
    auto* editor = juce::Label::createEditorComponent();
    editor->setInputRestrictions (32);
    return editor;
}

void InputNameViewLabel::textEditorTextChanged (juce::TextEditor& editor)
{
    if (onEditorTextChanged)
        onEditorTextChanged (editor.getText());
}
