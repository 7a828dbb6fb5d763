#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The drawing of one menu item, shared by the look-and-feels that draw menus: the context-menu
    variant (white wash on highlight, vector tick) and the combo-box variant (orange highlight,
    dark text, the embedded tick image, a submenu arrow). */
namespace popupmenuitem
{
    enum class Variant
    {
        contextMenu,
        comboBoxMenu
    };

    /** Draws the item as the look-and-feel's drawPopupMenuItem would. */
    void draw (Variant, juce::LookAndFeel_V4& lookAndFeel, juce::Graphics&, const juce::Rectangle<int>& area,
               bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
               const juce::String& text, const juce::String& shortcutKeyText,
               const juce::Drawable* icon, const juce::Colour* textColour);

    /** The 1-pixel line of a separator in this item area. */
    juce::Rectangle<int> getSeparatorLine (const juce::Rectangle<int>& area);

    /** The left x of the combo-box variant's submenu arrow. */
    float getSubMenuArrowX (const juce::Rectangle<int>& area, int arrowWidth);
}
