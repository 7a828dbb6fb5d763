#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The look of the right-click menus of the preset and IR rows: a dark menu, a white wash
    under the highlighted item, text at the shared medium size.
*/
class PopupMenuLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PopupMenuLookAndFeel() = default;

    /** Fills the menu with the menu colour. */
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    /** The context-menu item: white wash when highlighted, vector tick, no submenu arrow. */
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;

    /** A plain font at the shared medium size. */
    juce::Font getPopupMenuFont() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupMenuLookAndFeel)
};
