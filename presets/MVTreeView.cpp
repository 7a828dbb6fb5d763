/*
 * Gives the preset tree its one keyboard action: Cmd+A selects each row under the root, and every
 * other key is left unhandled.
 */
#include "presets/MVTreeView.h"

MVTreeView::MVTreeView() = default;
MVTreeView::~MVTreeView() = default;

bool MVTreeView::keyPressed (const juce::KeyPress& key)
{
    const auto isLetterA = juce::CharacterFunctions::toLowerCase (key.getTextCharacter()) == 'a'
                            || key.getKeyCode() == 'A' || key.getKeyCode() == 'a';

    if (isLetterA && key.getModifiers().withoutMouseButtons() == juce::ModifierKeys (juce::ModifierKeys::commandModifier))
    {
        if (auto* root = getRootItem())
            for (int i = 0; i < root->getNumSubItems(); ++i)
                root->getSubItem (i)->setSelected (true, false);

        return true;
    }

    return false;
}
