#pragma once

#include "ui/ButtonLookAndFeel.h"
#include "ui/InputNameViewLabel.h"
#include "ui/MVTextButton.h"

#include <functional>

/**
    The rename dialog's panel: the name field with its character filter, the Save button and
    the hints. It keeps names to ASCII letters, digits, space, ' ( ) - . and _, at most 15
    characters; a name saved without editing is handed on exactly as given.
*/
class IRRename : public juce::Component,
                 private juce::Label::Listener
{
public:
    /** Shows `currentName` in the field. */
    explicit IRRename (const juce::String& currentName);
    ~IRRename() override;

    /** Called by Save with the field's committed text (never empty). */
    std::function<void (juce::String)> onSave;

    /** The dark body and the three texts. */
    void paint (juce::Graphics&) override;

    /** The field and Save in a row, 45 pixels above the middle. */
    void resized() override;

    /** Filters the field's committed text. */
    void labelTextChanged (juce::Label*) override;

    /** Applies the name filter to `text` (the live editor text or the committed text),
        setting the field without notification where the text changes. */
    void applyNameFilter (const juce::String& text);

    /** What Save does: an empty field gets the original name back; otherwise onSave. */
    void save();

    /** The text the filter leaves of `text`. */
    static juce::String filterName (const juce::String& text);

private:
    juce::String originalName;
    std::unique_ptr<ButtonLookAndFeel> buttonLookAndFeel;

public:
    /** The name field. */
    InputNameViewLabel nameLabel;

    /** "Save". */
    MVTextButton saveButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IRRename)
};
