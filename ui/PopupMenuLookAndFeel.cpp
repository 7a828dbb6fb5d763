/*
 * Styles the right-click menus. The background is filled with the menu colour, and every item goes
 * through the shared helper in its context-menu variant. The menu font is the shared medium font,
 * which the helper also requests through this object.
 */
#include "ui/PopupMenuLookAndFeel.h"

#include "ui/Palette.h"
#include "ui/PopupMenuItemDrawing.h"
#include "ui/SharedFonts.h"

void PopupMenuLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (palette::menu);
}

void PopupMenuLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                              bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                              bool hasSubMenu, const juce::String& text,
                                              const juce::String& shortcutKeyText,
                                              const juce::Drawable* icon, const juce::Colour* textColour)
{
    // The context variant draws no submenu arrow, even when hasSubMenu is true.
    popupmenuitem::draw (popupmenuitem::Variant::contextMenu, *this, g, area, isSeparator, isActive, isHighlighted,
                         isTicked, hasSubMenu, text, shortcutKeyText, icon, textColour);
}

juce::Font PopupMenuLookAndFeel::getPopupMenuFont()
{
    return sharedfonts::medium();
}
