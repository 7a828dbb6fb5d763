/*
 * Draws a linear slider and a scroll bar in a flat style on top of LookAndFeel_V4.
 * drawLinearSlider paints the embedded track image and then an accent-coloured fill; getFillWidth
 * derives the fill's width from the slider position, and other slider styles get nothing drawn.
 * drawScrollbar draws an accent line at half the height and outlines the thumb in grey. The label
 * font is the shared medium font, and the value box shows white text with a fully transparent
 * outline and background.
 */
#include "ui/MVLinearSliderLookAndFeel.h"

#include "resources/BinaryData.h"
#include "ui/Palette.h"
#include "ui/SharedFonts.h"

void MVLinearSliderLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                               bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool, bool)
{
    // The line is drawn at half the height, from 1 to width − 2, for both orientations; for height
    // 9, m is 4 by integer division.
    const auto m = height / 2;
    g.setColour (palette::accent);
    g.drawLine (1.0f, (float) m, (float) (width - 2), (float) m, 2.0f);

    // The thumb spans thumbSize pixels from thumbStartPosition along the scroll axis and the full
    // bar across it.
    const auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width, thumbSize)
                                           : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height);

    g.setColour (juce::Colour (0xff808080));
    // The outline is inset one pixel on each side, and jmax keeps a thumb 1 or 2 pixels across
    // from giving a negative size; a 20×10 thumb at (0, 0) becomes (1, 1, 18, 8) before the
    // half-pixel reduction.
    g.drawRoundedRectangle (juce::Rectangle<int> (thumb.getX() + 1, thumb.getY() + 1,
                                                  juce::jmax (0, thumb.getWidth() - 2),
                                                  juce::jmax (0, thumb.getHeight() - 2)).toFloat().reduced (0.5f),
                            1.0f, 1.0f);   // on pixel centres: the one-pixel outline covers whole pixels
}

juce::Font MVLinearSliderLookAndFeel::getLabelFont (juce::Label&)
{
    return sharedfonts::medium();
}

int MVLinearSliderLookAndFeel::getFillWidth (int x, int width, float sliderPos)
{
    // A track of no width has nothing to fill (and nothing to divide by).
    if (width <= 0)
        return 0;

    // The position's offset into the track is scaled by width − 8; for x = 10, width = 108 and
    // sliderPos = 64 this gives 100 × (54 / 108) = 50.
    const auto f = (float) (width - 8) * ((sliderPos - (float) x) / (float) width);
    // Positions left of x give a negative product and are clamped to 0; positive values are
    // truncated by the cast.
    return f > 0.0f ? (int) f : 0;
}

void MVLinearSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                  float sliderPos, float, float,
                                                  juce::Slider::SliderStyle style, juce::Slider&)
{
    // Any other style draws nothing at all, neither the track nor the fill.
    if (style != juce::Slider::LinearHorizontal)
        return;

    const auto track = AMBER_IMAGE (sliderTrack);

    // If the embedded image is not valid, only the fill is drawn.
    if (track.isValid())
        g.drawImage (track, x, y, width, height, 0, 0, track.getWidth(), track.getHeight());

    const auto f = getFillWidth (x, width, sliderPos);

    if (f > 0)
    {
        g.setColour (palette::accent);
        // The fill is inset 2 pixels from the left, top and bottom of the track, with corners of
        // radius 3.
        g.fillRoundedRectangle (juce::Rectangle<int> (x + 2, y + 2, f, height - 4).toFloat(), 3.0f);
    }
}

juce::Label* MVLinearSliderLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The base class creates the label, and only its colours are changed here.
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    label->setColour (juce::Label::outlineColourId, juce::Colour (0x00ffffff));
    label->setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (0x00ffffff));
    label->setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    label->setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    return label;
}
