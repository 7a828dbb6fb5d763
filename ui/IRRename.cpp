/*
 * A rename panel for an IR name: an editable label whose text is filtered as it is typed and again
 * when committed, and a Save button that hands the name to onSave. filterName is the one rule both
 * paths share. An empty name on Save restores the name the panel was created with instead of
 * calling onSave.
 */
#include "ui/IRRename.h"

#include "ui/Palette.h"
#include "ui/SharedFonts.h"

namespace
{
    bool isAllowedInName (juce::juce_wchar c)
    {
        // ASCII letters, digits, space and the symbols the panel lists; every other character is
        // dropped.
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || c == ' ' || c == '\'' || c == '(' || c == ')' || c == '-' || c == '.' || c == '_';
    }

    // Returns the character index (not the byte index) of the first control or non-ASCII
    // character, or -1 when there is none.
    int findFirstOutsideAscii (const juce::String& s)
    {
        int index = 0;

        for (auto p = s.getCharPointer(); ! p.isEmpty(); ++index)
        {
            const auto c = p.getAndAdvance();

            if (c < 0x20 || c > 0x7f)
                return index;
        }

        return -1;
    }

    juce::String keepAllowed (const juce::String& s)
    {
        juce::String kept;

        for (auto p = s.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (isAllowedInName (c))
                kept += juce::String::charToString (c);
        }

        return kept;
    }
}

IRRename::IRRename (const juce::String& currentName)
    : originalName (currentName),
      buttonLookAndFeel (std::make_unique<ButtonLookAndFeel>()),
      saveButton (juce::translate ("Save"))
{
    addAndMakeVisible (nameLabel);
    nameLabel.setText (currentName, juce::dontSendNotification);
    nameLabel.setJustificationType (juce::Justification::centredLeft);
    // Editing starts on a single click, and losing focus keeps the typed text.
    nameLabel.setEditable (true, false, false);
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (0xff808080));
    nameLabel.setColour (juce::Label::outlineColourId, juce::Colour (0xff808080));
    nameLabel.setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (0x00000000));
    // Filters on every keystroke; the listener filters again when the edit is committed.
    nameLabel.onEditorTextChanged = [this] (juce::String text) { applyNameFilter (text); };
    nameLabel.addListener (this);

    addAndMakeVisible (saveButton);
    saveButton.setLookAndFeel (buttonLookAndFeel.get());
    saveButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0x33ffffff));
    saveButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x33ffffff));
    saveButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff808080));
    saveButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffffff));
    saveButton.onClick = [this] { save(); };
}

IRRename::~IRRename()
{
    nameLabel.removeListener (this);
    // Detaches the look-and-feel so the button keeps no pointer to it once the owner's copy is
    // destroyed.
    saveButton.setLookAndFeel (nullptr);
}

juce::String IRRename::filterName (const juce::String& text)
{
    auto s = text;
    // Everything from the first non-ASCII character on is cut, not only that character: "ab中cd"
    // becomes "ab". The rest is then filtered, so "a/b:c" becomes "abc".
    const auto cut = findFirstOutsideAscii (s);

    if (cut >= 0)
        s = s.substring (0, cut);

    const auto kept = keepAllowed (s);
    // Sixteen or more kept characters are cut to the first 15, so a 15-character name stays whole.
    return kept.length() >= 16 ? kept.substring (0, 15) : kept;
}

void IRRename::applyNameFilter (const juce::String& text)
{
    // Setting the label closes an open editor, so a text that needs no change is left alone
    // and the user keeps typing.
    const auto filtered = filterName (text);

    if (filtered != text)
        nameLabel.setText (filtered, juce::dontSendNotification);
}

void IRRename::labelTextChanged (juce::Label* label)
{
    if (label == &nameLabel)
        applyNameFilter (nameLabel.getText());
}

void IRRename::save()
{
    const auto name = nameLabel.getText();

    if (name.isEmpty())
    {
        nameLabel.setText (originalName, juce::dontSendNotification);
        return;
    }

    if (onSave)
        onSave (name);
}

void IRRename::paint (juce::Graphics& g)
{
    const auto W = getWidth();
    const auto H = getHeight();

    g.fillAll (palette::panel);
    g.setColour (juce::Colour (0xffffffff));
    g.setFont (sharedfonts::medium());

    g.drawText (juce::translate ("Rename") + ": ", 45, H / 2 - 45, 80, 30, juce::Justification::centred, true);
    g.drawText (juce::translate ("Enter letters, numbers, or symbols (max 15 characters)."),
                0, H / 2 - 10, W, 30, juce::Justification::centred, true);
    g.drawText (juce::translate ("Supported symbols: _ . - ( ) '"),
                (int) (0.05 * W), H / 2 + 20, (int) (0.9 * W), 30, juce::Justification::centred, true);
}

void IRRename::resized()
{
    // The label and button sit on the "Rename:" line drawn by paint, 45 pixels above the centre,
    // with the label starting at x = 125, where that text's 80-pixel box ends.
    const auto y = getHeight() / 2 - 45;
    nameLabel.setBounds (125, y, 200, 30);
    saveButton.setBounds (335, y, 100, 28);
}
