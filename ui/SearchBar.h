#pragma once

#include "ui/NoBordsLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/**
    A dark rounded search field: a magnifier button at the left, a borderless text field at
    the right. It reports nothing itself: the owner's listeners receive the text field's and
    the button's callbacks.
*/
class SearchBar : public juce::Component
{
public:
    /** Both listeners must outlive the bar. */
    SearchBar (juce::TextEditor::Listener* textListener, juce::Button::Listener* buttonListener);
    ~SearchBar() override;

    /** Fills the bar with the panel colour, corners of 5. */
    void paint (juce::Graphics&) override;

    /** The button gets (3, 0.15 h, 0.8 h, 0.8 h), the field the rest from 0.8 h + 3. */
    void resized() override;

private:
    std::unique_ptr<NoBordsLookAndFeel> editorLookAndFeel;

public:
    /** The search text; owners read it in their callbacks and may set or clear it. */
    juce::TextEditor textEditor;

    /** The magnifier button, named "search". */
    std::unique_ptr<juce::ImageButton> searchButton;

private:
    juce::TextEditor::Listener* textListener = nullptr;
    juce::Button::Listener* buttonListener = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SearchBar)
};
