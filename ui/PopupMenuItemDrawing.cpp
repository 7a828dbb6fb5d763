/*
 * Draws one popup-menu item for two look-and-feels, chosen by Variant. draw handles a separator
 * and returns at once. Otherwise it picks the highlight, limits the menu font to the row height
 * and splits off a square icon area on the left. It then draws an icon or tick there, adds a
 * submenu arrow in the combo variant, and draws the text and any shortcut in the rest of the row.
 * Colours come from the look-and-feel passed in, and inactive items get half alpha.
 */
#include "ui/PopupMenuItemDrawing.h"

#include "resources/BinaryData.h"
#include "ui/Palette.h"

#include <cmath>

namespace popupmenuitem
{
    namespace
    {
        int roundHalfEven (double v)
        {
            // nearbyint follows the current rounding mode, which by default rounds halves to even:
            // 2.5 gives 2 and 3.5 gives 4.
            return (int) std::nearbyint (v);
        }

        juce::Colour dimmed (juce::Colour c, bool isActive)
        {
            // Active items keep their alpha, and inactive ones get half of it rounded half to
            // even; alpha 255 gives 127.5, which rounds to 128.
            const auto alpha = juce::jmin (255, roundHalfEven (c.getAlpha() * (isActive ? 1.0 : 0.5)));
            return c.withAlpha ((juce::uint8) alpha);
        }
    }

    juce::Rectangle<int> getSeparatorLine (const juce::Rectangle<int>& area)
    {
        // The line is inset 1 pixel at each side, and its width is clamped to 0 for areas under 2
        // pixels wide.
        juce::Rectangle<int> r (area.getX() + 1, area.getY(), juce::jmax (0, area.getWidth() - 2), area.getHeight());
        // Dropping half the height less half a pixel centres the 1-pixel line: height 10 gives
        // 4.5, rounded to 4, and height 9 gives exactly 4; jmin keeps the cut within the
        // rectangle.
        r.removeFromTop (juce::jmin (r.getHeight(), roundHalfEven (area.getHeight() * 0.5 - 0.5)));
        return r.removeFromTop (1);
    }

    float getSubMenuArrowX (const juce::Rectangle<int>& area, int arrowWidth)
    {
        // The right-aligned x is scaled by 0.9 as a whole, so the result depends on area.getX() as
        // well; an area at x 0, 200 wide, with an arrow 10 wide gives 171.
        return (float) (area.getX() + area.getWidth() - arrowWidth) * 0.9f;
    }

    void draw (Variant variant, juce::LookAndFeel_V4& laf, juce::Graphics& g, const juce::Rectangle<int>& area,
               bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
               const juce::String& text, const juce::String& shortcutKeyText,
               const juce::Drawable* icon, const juce::Colour* textColour)
    {
        const auto combo = variant == Variant::comboBoxMenu;

        if (isSeparator)
        {
            // Separators use the menu text colour at alpha 0x4c and draw nothing else.
            g.setColour (laf.findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x4c));
            g.fillRect (getSeparatorLine (area));
            return;
        }

        const auto x = area.getX();
        const auto y = area.getY();
        const auto w = area.getWidth();
        const auto h = area.getHeight();

        // An item-specific colour, when given, replaces the menu's text colour; dimmed then halves
        // it for inactive items.
        const auto baseText = textColour != nullptr ? *textColour : laf.findColour (juce::PopupMenu::textColourId);
        const auto dim = dimmed (baseText, isActive);

        // 1. Highlight.
        if (isActive && isHighlighted)
        {
            if (combo)
            {
                g.setColour (palette::accent);
                g.fillRect (area);
                // This colour stays current for the submenu arrow drawn in step 5; step 6 sets the
                // text colour again.
                g.setColour (laf.findColour (juce::PopupMenu::highlightedTextColourId));
            }
            else
            {
                // The context variant washes the row with translucent white and leaves that colour
                // current, so a vector tick in a highlighted item is filled with it.
                g.setColour (juce::Colour (0x33ffffff));
                g.fillRect (area);
            }
        }
        else
        {
            g.setColour (dim);
        }

        // 2. Font.
        auto font = laf.getPopupMenuFont();

        // A font taller than the row is shrunk to the row height; a shorter one keeps its size.
        if (font.getHeight() > (float) h)
            font.setHeight ((float) h);

        g.setFont (font);

        // 3. Icon area and the rest.
        auto r = area;
        // The icon area is a square as wide as the row is tall, or the whole row if the row is
        // narrower; r keeps the remainder.
        const auto iconArea = r.removeFromLeft (juce::jmin (w, h));

        // 4. Icon or tick.
        if (icon != nullptr)
        {
            // Combo menus fit the icon into the whole square, and context menus into a centred
            // square 80% of the row height; onlyReduceInSize keeps small drawables at their own
            // size.
            const auto target = combo ? iconArea.toFloat()
                                      : iconArea.toFloat().withSizeKeepingCentre (0.8f * (float) h, 0.8f * (float) h);
            icon->drawWithin (g, target, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        }
        else if (isTicked)
        {
            if (combo)
            {
                const auto tick = AMBER_IMAGE (tickIcon);

                if (tick.isValid())
                {
                    // The tick's opacity follows isActive, the same way dimmed treats the text.
                    g.setOpacity (isActive ? 1.0f : 0.5f);
                    // The tick is 70% of the smaller of the square's width and the row height,
                    // centred in the square; a 24-pixel row gives 16.8, drawn as 16 pixels at
                    // about x + 3.
                    const auto s = 0.7f * (float) juce::jmin (iconArea.getWidth(), h);
                    const auto cx = (float) x + (float) iconArea.getWidth() * 0.5f;
                    const auto cy = (float) y + (float) h * 0.5f;
                    g.drawImage (tick, (int) (cx - s * 0.5f), (int) (cy - s * 0.5f), (int) s, (int) s,
                                 0, 0, tick.getWidth(), tick.getHeight());
                }
            }
            else
            {
                const auto shape = laf.getTickShape (1.0f);
                // The look-and-feel's tick path is scaled to fit the square less a fifth of its
                // width on each side, keeping its proportions.
                g.fillPath (shape, shape.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5, 0).toFloat(), true));
            }
        }

        // 5. Submenu arrow (combo-box menus only).
        if (hasSubMenu && combo)
        {
            // The arrow's size is 60% of the font ascent, and aw caps its width at the width of
            // the text area.
            const auto a = 0.6f * laf.getPopupMenuFont().getAscent();
            const auto aw = juce::jmin (r.getWidth(), (int) a);
            const auto ax = getSubMenuArrowX (area, aw);
            const auto cy = (float) (y + h / 2);

            juce::Path arrow;
            arrow.startNewSubPath (ax, cy - a * 0.5f);
            arrow.lineTo (ax + 0.6f * a, cy);
            arrow.lineTo (ax, cy + a * 0.5f);
            g.strokePath (arrow, juce::PathStrokeType (2.0f));
            // The arrow's width is taken off the right of the text area.
            r.removeFromRight (aw);
        }

        // 6. Text colour.
        g.setColour (combo && isActive && isHighlighted ? palette::menu : dim);

        // 7. Text.
        r.removeFromRight (juce::jmin (3, r.getWidth()));
        // The text is kept to one line, with 3 pixels (or fewer in a narrow row) already removed
        // from the right.
        g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

        // 8. Shortcut text.
        if (shortcutKeyText.isNotEmpty())
        {
            // The shortcut is drawn in red over the same rectangle as the item text, left-aligned,
            // at 95% horizontal scale.
            auto shortcutFont = font;
            shortcutFont.setHorizontalScale (0.95f);
            g.setFont (shortcutFont);
            g.setColour (juce::Colour (0xffff0000));
            g.drawText (shortcutKeyText, r, juce::Justification::centredLeft, true);
        }
    }
}
