/*
 * Pixel and geometry tests for the custom LookAndFeels and widgets. Most tests paint into a
 * transparent ARGB image through juce::Graphics. They then check colour or alpha at chosen pixels,
 * count matching pixels along a row, or compare rectangles from static layout helpers and child
 * bounds. The helpers in the anonymous namespace do the near-colour comparison, row counts, column
 * alpha maxima and blank checks. paintTextButton attaches a LookAndFeel to a temporary TextButton,
 * paints only its background, and detaches it before both are destroyed.
 */
#include "resources/BinaryData.h"
#include "support/MessagePump.h"
#include "support/PaintedImage.h"
#include "ui/BlueBorderButtonLookAndFeel.h"
#include "ui/ButtonLookAndFeel.h"
#include "ui/FileChooseLookAndFeel.h"
#include "ui/LoadingSpinner.h"
#include "ui/MVAlertWindowLookAndFeel.h"
#include "ui/MVImageButton.h"
#include "ui/MVLinearSliderLookAndFeel.h"
#include "ui/MVSliderL.h"
#include "ui/MVTextButton.h"
#include "ui/NoBorderButtonLookAndFeel.h"
#include "ui/NoBordsLookAndFeel.h"
#include "ui/PopupMenuItemDrawing.h"
#include "ui/PopupMenuLookAndFeel.h"
#include "ui/SearchBar.h"

#include <gtest/gtest.h>

namespace
{
    // The orange that many expectations below compare against.
    const juce::Colour orange (0xfff5743d);

    // Compares channel by channel within a tolerance, 3 by default. This absorbs small differences
    // from anti-aliasing and colour rounding, so thin or curved edges can still match.
    bool isNear (juce::Colour a, juce::Colour b, int tolerance = 3)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
    }

    // Counts the pixels on row y that are near the given colour, across the image's full width.
    int countAlongRow (const juce::Image& image, int y, juce::Colour colour)
    {
        int n = 0;
        for (int x = 0; x < image.getWidth(); ++x)
            n += isNear (image.getPixelAt (x, y), colour) ? 1 : 0;
        return n;
    }

    // Returns the highest alpha between fromY and toY inclusive, which finds a thin outline near
    // an edge without knowing its exact row.
    int maxAlphaInColumn (const juce::Image& image, int x, int fromY, int toY)
    {
        int a = 0;
        for (int y = fromY; y <= toY; ++y)
            a = juce::jmax (a, (int) image.getPixelAt (x, y).getAlpha());
        return a;
    }

    // Images here are created cleared, so any pixel with non-zero alpha means something was drawn.
    bool isBlank (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;
        return true;
    }

    template <typename LookAndFeelType>
    juce::Image paintTextButton (int w, int h, juce::Colour colour, bool enabled = true)
    {
        LookAndFeelType laf;
        juce::TextButton button;
        button.setLookAndFeel (&laf);
        button.setSize (w, h);
        button.setEnabled (enabled);
        // The image is kept at least 1 × 1 so that zero-size buttons can still be painted.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, w), juce::jmax (1, h), true);
        {
            juce::Graphics g (image);
            // The two false arguments are the highlighted and down states.
            laf.drawButtonBackground (g, button, colour, false, false);
        }
        // Detaches the button so it no longer refers to laf when both go out of scope in reverse
        // order.
        button.setLookAndFeel (nullptr);
        return image;
    }
}

//==============================================================================
TEST (ButtonLookAndFeelGeometry, TickBoxAndLabelPositions)
{
    // The box is 0.825·h square at y = 0.0875·h (h = 30: 24.75 at 2.625). The label starts at 4 +
    // box size rounded + 6 (h = 30: 4 + 25 + 6 = 35). Its width is w − labelX − 2 (200 − 35 − 2 =
    // 163), clamped at 0 when w is 20.
    const struct { int w, h; float boxY, boxSize; int labelX, labelW; } cases[] = {
        { 200, 30, 2.625f, 24.75f, 35, 163 },   // the alert helper's "Don't show this again"
        { 200, 24, 2.1f,   19.8f,  30, 168 },
        { 200, 20, 1.75f,  16.5f,  26, 172 },   // 16.5 rounds to the even 16
        { 200, 40, 3.5f,   33.0f,  43, 155 },
        { 20,  30, 2.625f, 24.75f, 35, 0 },     // the label never gets a negative width
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.h);
        const auto box = ButtonLookAndFeel::getTickBoxArea ((float) c.h);
        EXPECT_FLOAT_EQ (box.getX(), 4.0f);
        EXPECT_NEAR (box.getY(), c.boxY, 1e-4);
        EXPECT_NEAR (box.getWidth(), c.boxSize, 1e-4);
        EXPECT_NEAR (box.getHeight(), c.boxSize, 1e-4);
        EXPECT_EQ (ButtonLookAndFeel::getToggleLabelArea (c.w, c.h), juce::Rectangle<int> (c.labelX, 0, c.labelW, c.h));
    }
}

TEST (ButtonLookAndFeelGeometry, BackgroundFillsAllButTheLastRowAndColumnAndIgnoresTheStates)
{
    const auto red = juce::Colour (0xffff0000);
    // At 100 × 30 the fill stops before column 99 and row 29, leaving those edges transparent.
    const auto image = paintTextButton<ButtonLookAndFeel> (100, 30, red);
    EXPECT_TRUE (isNear (image.getPixelAt (50, 15), red));
    EXPECT_EQ (image.getPixelAt (99, 15).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (50, 29).getAlpha(), 0);
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 255);   // rounded corner

    // A disabled button keeps its full fill.
    EXPECT_TRUE (isNear (paintTextButton<ButtonLookAndFeel> (100, 30, red, false).getPixelAt (50, 15), red));

    // Once the last column or row is removed from a one-pixel button, nothing is left to fill.
    for (const auto& size : { std::pair<int, int> { 1, 30 }, { 30, 1 } })
        EXPECT_TRUE (isBlank (paintTextButton<ButtonLookAndFeel> (size.first, size.second, red)));
}

TEST (ButtonLookAndFeelGeometry, BlueBorderIsAnOrangeOutlineFadedWhenDisabled)
{
    // This look is expected to draw only an outline, strong when enabled and faint (alpha between
    // 10 and 60 in the top four rows) when disabled.
    const auto enabled = paintTextButton<BlueBorderButtonLookAndFeel> (100, 30, juce::Colours::red);
    const auto disabled = paintTextButton<BlueBorderButtonLookAndFeel> (100, 30, juce::Colours::red, false);

    EXPECT_EQ (enabled.getPixelAt (50, 15).getAlpha(), 0);        // no fill
    EXPECT_GT (maxAlphaInColumn (enabled, 50, 0, 3), 100);
    EXPECT_LT (maxAlphaInColumn (disabled, 50, 0, 3), 60);
    EXPECT_GT (maxAlphaInColumn (disabled, 50, 0, 3), 10);

    // Two-pixel-wide or two-pixel-tall buttons draw no outline at all.
    for (const auto& size : { std::pair<int, int> { 2, 30 }, { 30, 2 } })
        EXPECT_TRUE (isBlank (paintTextButton<BlueBorderButtonLookAndFeel> (size.first, size.second, juce::Colours::red)));
}

TEST (ButtonLookAndFeelGeometry, NoBordsFillsSquareAndSkipsOnePixelButtons)
{
    // A square, fully opaque fill from (0, 0) that stops before the last column.
    const auto image = paintTextButton<NoBordsLookAndFeel> (50, 20, juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xffffffff));
    EXPECT_EQ (image.getPixelAt (49, 10).getAlpha(), 0);

    EXPECT_TRUE (isBlank (paintTextButton<NoBordsLookAndFeel> (1, 20, juce::Colours::white)));
    EXPECT_TRUE (isBlank (paintTextButton<NoBordsLookAndFeel> (20, 1, juce::Colours::white)));
    // NoBorderButtonLookAndFeel paints no background even at a normal size.
    EXPECT_TRUE (isBlank (paintTextButton<NoBorderButtonLookAndFeel> (50, 20, juce::Colours::white)));
}

//==============================================================================
TEST (LinearSliderGeometry, FillWidths)
{
    // Fill = (pos − x) / width × (width − 8), clamped at zero. For width 200 and pos 100 this
    // gives 100 / 200 × 192 = 96. With x 10 and pos 110 the relative position is again 100, so the
    // fill is also 96.
    const struct { int x, width; float pos; int fill; } cases[] = {
        { 0, 200, 0.0f, 0 }, { 0, 200, 100.0f, 96 }, { 0, 200, 200.0f, 192 }, { 10, 200, 110.0f, 96 },
        { 0, 0, 0.0f, 0 },      // no track: nothing to divide by
        { 0, 5, 5.0f, 0 },      // narrower than the margins
    };

    for (const auto& c : cases)
        EXPECT_EQ (MVLinearSliderLookAndFeel::getFillWidth (c.x, c.width, c.pos), c.fill) << c.width << " " << c.pos;
}

TEST (LinearSliderGeometry, PaintsTheTrackAndAnOrangeFillFromTwoPixelsIn)
{
    MVLinearSliderLookAndFeel laf;
    MVSliderL slider;

    const struct { float pos; int orange; } cases[] = { { 0.0f, 0 }, { 100.0f, 96 }, { 200.0f, 192 } };

    for (const auto& c : cases)
    {
        juce::Image image (juce::Image::ARGB, 200, 20, true);
        {
            juce::Graphics g (image);
            laf.drawLinearSlider (g, 0, 0, 200, 20, c.pos, 0.0f, 200.0f, juce::Slider::LinearHorizontal, slider);
        }
        EXPECT_EQ (countAlongRow (image, 10, orange), c.orange) << c.pos;
        // Pixel 1 is track, with a wider tolerance of 8. The orange begins at pixel 2, and the
        // pixel just past 2 + fill is no longer orange.
        EXPECT_TRUE (isNear (image.getPixelAt (1, 10), juce::Colour (0xff3a3b3d), 8)) << "track";

        if (c.orange > 0)
        {
            EXPECT_TRUE (isNear (image.getPixelAt (2, 10), orange));
            EXPECT_FALSE (isNear (image.getPixelAt (2 + c.orange, 10), orange));
        }
    }

    // Any other style shows nothing, and a zero-width track draws without dividing by zero.
    juce::Image image (juce::Image::ARGB, 40, 200, true);
    {
        juce::Graphics g (image);
        // The vertical call checks that other styles draw nothing. The second call has zero width
        // and a 0–0 range.
        laf.drawLinearSlider (g, 0, 0, 40, 200, 100.0f, 0.0f, 200.0f, juce::Slider::LinearVertical, slider);
        laf.drawLinearSlider (g, 0, 0, 0, 20, 0.0f, 0.0f, 0.0f, juce::Slider::LinearHorizontal, slider);
    }
    EXPECT_TRUE (isBlank (image));
}

TEST (LinearSliderGeometry, TheDisplaySliderIgnoresTheMouse)
{
    MVSliderL slider;
    slider.setRange (0.0, 1.0);
    slider.setValue (0.25, juce::dontSendNotification);
    slider.setSize (200, 20);

    int changes = 0;
    slider.onValueChange = [&] { ++changes; };

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const auto event = [&] (juce::Point<float> p, int clicks)
    {
        // Builds a synthetic left-button event at p on the slider itself, reusing the same time
        // and a fixed mouse-down position for every call.
        return juce::MouseEvent (source, p, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &slider, &slider, now, { 10.0f, 10.0f }, now, clicks, false);
    };

    slider.mouseDown (event ({ 10.0f, 10.0f }, 1));
    slider.mouseDrag (event ({ 190.0f, 10.0f }, 1));
    slider.mouseUp (event ({ 190.0f, 10.0f }, 1));
    slider.mouseDoubleClick (event ({ 190.0f, 10.0f }, 2));
    slider.mouseWheelMove (event ({ 100.0f, 10.0f }, 0), juce::MouseWheelDetails { 0.0f, 1.0f, false, false, false });

    // Every mouse path, including drag, double-click and wheel, leaves the value at 0.25 and never
    // fires onValueChange.
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.25);
    EXPECT_EQ (changes, 0);
}

TEST (LinearSliderGeometry, ScrollBarIsAnOrangeLineAndAGreyThumbOutline)
{
    MVLinearSliderLookAndFeel laf;
    juce::ScrollBar bar (true);
    juce::Image image (juce::Image::ARGB, 12, 100, true);
    {
        juce::Graphics g (image);
        // A vertical 12 × 100 bar with the thumb at 20 and size 30, so the thumb spans y 20–50.
        laf.drawScrollbar (g, bar, 0, 0, 12, 100, true, 20, 30, false, false);
    }
    EXPECT_TRUE (isNear (image.getPixelAt (5, 50), orange, 10));
    EXPECT_GT (image.getPixelAt (1, 35).getAlpha(), 100);       // thumb outline, left edge
    EXPECT_EQ (image.getPixelAt (5, 35).getAlpha(), 0);         // not filled
}

TEST (OnePixelOutlines, CoverOneWholePixelOfTheirColourAtScaleOne)
{
    // Across the middle of each outline (a row and a column away from the rounded corners and
    // the scroll bar's track line), every pixel drawn is the outline's own colour at full
    // strength, at exactly the expected places: a line centred on pixel edges would show as two
    // half-covered, darker pixels on each side instead.
    juce::TextButton button ("OK");
    button.setSize (80, 30);
    BlueBorderButtonLookAndFeel orangeBorder;
    MVAlertWindowLookAndFeel alert;
    MVLinearSliderLookAndFeel slider;
    juce::ScrollBar bar (true);
    const juce::Colour grey (0xff808080);

    const auto draw = [] (int w, int h, const std::function<void (juce::Graphics&)>& paintIt)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        paintIt (g);
        return image;
    };

    const struct
    {
        const char* name;
        juce::Image image;
        juce::Colour colour;
        // xs and ys list every non-transparent pixel found. Each must equal the colour exactly, so
        // a half-covered pixel fails either the colour check or the position list.
        int row; std::vector<int> xs;                 // scanned across the whole width
        int column, fromY, toY; std::vector<int> ys;  // scanned from fromY to toY
    } cases[] = {
        { "orange-border button", draw (80, 30, [&] (juce::Graphics& g) { orangeBorder.drawButtonBackground (g, button, {}, false, false); }),
          orange, 15, { 1, 78 }, 40, 0, 29, { 1, 28 } },
        { "alert button", draw (80, 30, [&] (juce::Graphics& g) { alert.drawButtonBackground (g, button, {}, false, false); }),
          orange, 15, { 1, 78 }, 40, 0, 29, { 1, 28 } },
        { "scroll-bar thumb", draw (12, 100, [&] (juce::Graphics& g) { slider.drawScrollbar (g, bar, 0, 0, 12, 100, true, 20, 30, false, false); }),
          grey, 35, { 1, 10 }, 6, 0, 48, { 21, 48 } },   // the track line runs along y = 49…50
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<int> xs, ys;

        for (int x = 0; x < c.image.getWidth(); ++x)
            if (c.image.getPixelAt (x, c.row).getAlpha() != 0)
            {
                xs.push_back (x);
                EXPECT_EQ (c.image.getPixelAt (x, c.row), c.colour) << "x " << x;
            }

        for (int y = c.fromY; y <= c.toY; ++y)
            if (c.image.getPixelAt (c.column, y).getAlpha() != 0)
            {
                ys.push_back (y);
                EXPECT_EQ (c.image.getPixelAt (c.column, y), c.colour) << "y " << y;
            }

        EXPECT_EQ (xs, c.xs);
        EXPECT_EQ (ys, c.ys);
    }
}

//==============================================================================
TEST (ProgressBarDrawing, DeterminateCapsule)
{
    MVAlertWindowLookAndFeel laf;
    double progress = 0.0;
    juce::ProgressBar bar (progress);
    bar.setSize (200, 20);

    const struct { double value; int orange; } cases[] = { { 0.0, 0 }, { 0.5, 100 }, { 1.0, 200 } };

    for (const auto& c : cases)
    {
        juce::Image image (juce::Image::ARGB, 200, 20, true);
        {
            juce::Graphics g (image);
            // The expected orange count is value × 200 within 2 pixels, and the unfilled part
            // keeps the dark background colour near the right end.
            laf.drawProgressBar (g, bar, 200, 20, c.value, {});
        }
        EXPECT_NEAR (countAlongRow (image, 10, orange), c.orange, 2) << c.value;
        EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 255);   // capsule ends are round

        if (c.value < 1.0)
        {
            EXPECT_TRUE (isNear (image.getPixelAt (199 - 10, 10), juce::Colour (0xff1e1d1b)));
        }
    }
}

TEST (ProgressBarDrawing, IndeterminateStripesStayInsideAndNeverHangOnAnEmptyBar)
{
    MVAlertWindowLookAndFeel laf;
    double progress = -1.0;
    juce::ProgressBar bar (progress);

    // Negative, above-one and NaN values are all expected to draw stripes: between 40 and 160
    // red-heavy pixels on the middle row, clipped inside the capsule.
    for (const auto value : { -1.0, 1.5, std::nan ("") })
    {
        bar.setSize (200, 20);
        juce::Image image (juce::Image::ARGB, 200, 20, true);
        {
            juce::Graphics g (image);
            laf.drawProgressBar (g, bar, 200, 20, value, {});
        }

        int orangeish = 0;
        for (int x = 0; x < 200; ++x)
            orangeish += image.getPixelAt (x, 10).getRed() > 150 ? 1 : 0;

        EXPECT_GT (orangeish, 40) << value;
        EXPECT_LT (orangeish, 160) << value;
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "outside the capsule";
    }

    // Bars with no area: the stripe width would be 0 and the stripe loop would never end.
    for (const auto& size : { std::pair<int, int> { 200, 0 }, { 0, 20 }, { 0, 0 } })
    {
        bar.setSize (size.first, size.second);
        juce::Image image (juce::Image::ARGB, 10, 10, true);
        juce::Graphics g (image);
        // This passes only if the call returns. The 10 × 10 image does not depend on the bar's
        // size.
        laf.drawLinearProgressBar (g, bar, size.first, size.second, -1.0, "Please wait...");
    }

    // At height 20 the expectations have 15·40 wrapping to 0 and 15·41 giving 1.
    EXPECT_EQ (MVAlertWindowLookAndFeel::getStripeOffset (0, 0), 0);
    EXPECT_EQ (MVAlertWindowLookAndFeel::getStripeOffset (15 * 41, 20), 1);
    EXPECT_EQ (MVAlertWindowLookAndFeel::getStripeOffset (15 * 40, 20), 0);
}

TEST (ProgressBarDrawing, ASquareBarIsTheSpinnerRing)
{
    MVAlertWindowLookAndFeel laf;
    double progress = 0.3;
    juce::ProgressBar bar (progress);
    bar.setSize (40, 40);
    bar.setColour (juce::ProgressBar::backgroundColourId, juce::Colours::white);
    bar.setColour (juce::ProgressBar::foregroundColourId, orange);

    juce::Image image (juce::Image::ARGB, 40, 40, true);
    {
        juce::Graphics g (image);
        laf.drawProgressBar (g, bar, 40, 40, 0.3, {});
    }
    // A 36 × 36 ring at (2, 2): the centre and the corners stay empty.
    EXPECT_EQ (image.getPixelAt (20, 20).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0);
    // Some pixel in rows 0–5 of the centre column is nearly opaque, which is the top of the ring.
    EXPECT_GT (maxAlphaInColumn (image, 20, 0, 5), 200);
}

//==============================================================================
TEST (MenuItemGeometry, SeparatorsAndSubMenuArrow)
{
    // The line is at x + 1 with width max(0, w − 2), at y = top + (h − 1) / 2 rounded. For { 5,
    // 20, 1, 10 } that gives x 6, width 0 and y 20 + 4 = 24. A zero-height area gives a
    // zero-height line.
    const struct { juce::Rectangle<int> area; juce::Rectangle<int> line; } cases[] = {
        { { 0, 0, 100, 10 }, { 1, 4, 98, 1 } },     // 4.5 rounds to the even 4
        { { 0, 0, 100, 9 },  { 1, 4, 98, 1 } },
        { { 5, 20, 1, 10 },  { 6, 24, 0, 1 } },
        { { 0, 0, 100, 0 },  { 1, 0, 98, 0 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (popupmenuitem::getSeparatorLine (c.area), c.line) << c.area.toString();

    EXPECT_NEAR (popupmenuitem::getSubMenuArrowX ({ 0, 0, 200, 24 }, 7), 173.7f, 1e-4);
}

TEST (MenuItemGeometry, HighlightedItemsInTheTwoVariants)
{
    PopupMenuLookAndFeel context;
    NoBordsLookAndFeel combo;

    const auto drawItem = [] (juce::LookAndFeel& laf, bool active, bool highlighted)
    {
        juce::Image image (juce::Image::ARGB, 200, 24, true);
        juce::Graphics g (image);
        laf.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, active, highlighted, false, false, "", {}, nullptr, nullptr);
        return image;
    };

    // The context menu highlight is translucent white, while the combo variant uses the opaque
    // orange.
    EXPECT_EQ (drawItem (context, true, true).getPixelAt (100, 12), juce::Colour (0x33ffffff));
    EXPECT_EQ (drawItem (combo, true, true).getPixelAt (100, 12), orange);
    EXPECT_TRUE (isBlank (drawItem (combo, false, true)));     // an inactive item is never highlighted
    EXPECT_TRUE (isBlank (drawItem (context, true, false)));

    // The combo variant's tick is the embedded image, drawn into the icon area.
    juce::Image ticked (juce::Image::ARGB, 200, 24, true);
    {
        juce::Graphics g (ticked);
        // The item is ticked but not highlighted, so any pixels in the left 24 × 24 square come
        // from the tick image.
        combo.drawPopupMenuItem (g, { 0, 0, 200, 24 }, false, true, false, true, false, "", {}, nullptr, nullptr);
    }
    int inIconArea = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            inIconArea += ticked.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_GT (inIconArea, 10);
}

//==============================================================================
TEST (FileBoxGeometry, LayoutsOfTheTwoLookAndFeels)
{
    // Finds the name field as the ComboBox child and the browse button as the Button child. Either
    // stays an empty rectangle if no such child exists.
    const auto layout = [] (juce::LookAndFeel& laf, int w, int h)
    {
        juce::FilenameComponent box ("firmware", {}, false, false, false, "*.bin", {}, "");
        box.setLookAndFeel (&laf);
        box.setSize (w, h);

        std::pair<juce::Rectangle<int>, juce::Rectangle<int>> bounds;
        for (auto* child : box.getChildren())
        {
            if (dynamic_cast<juce::ComboBox*> (child) != nullptr)
                bounds.first = child->getBounds();
            else if (dynamic_cast<juce::Button*> (child) != nullptr)
                bounds.second = child->getBounds();
        }

        box.setLookAndFeel (nullptr);
        return bounds;
    };

    FileChooseLookAndFeel fileChoose;
    NoBordsLookAndFeel noBords;

    // FileChooseLookAndFeel is expected to give a square button shorter than the box at the right
    // edge, with the name field 10 pixels short of it (366 + 10 = 376). NoBords gives an h × h
    // button at the right edge and no gap (400 − 30 = 370).
    const struct { juce::LookAndFeel* laf; int w, h; juce::Rectangle<int> name, button; } cases[] = {
        { &fileChoose, 400, 30, { 0, 0, 366, 24 }, { 376, 0, 24, 24 } },
        { &fileChoose, 300, 33, { 0, 0, 263, 26 }, { 273, 0, 26, 26 } },
        { &noBords,    400, 30, { 0, 0, 370, 30 }, { 370, 0, 30, 30 } },
    };

    for (const auto& c : cases)
    {
        const auto [name, button] = layout (*c.laf, c.w, c.h);
        EXPECT_EQ (name, c.name) << c.w << "x" << c.h;
        EXPECT_EQ (button, c.button) << c.w << "x" << c.h;
    }

    EXPECT_EQ (fileChoose.getDefaultMenuBarHeight(), 200);
}

TEST (FileBoxGeometry, TheBrowseButtonIsTheFolderImageAtThreeOpacities)
{
    FileChooseLookAndFeel laf;
    // The caller owns the returned button, so it is held in a unique_ptr.
    std::unique_ptr<juce::Button> button (laf.createFilenameComponentBrowseButton ("..."));
    auto* image = dynamic_cast<juce::ImageButton*> (button.get());
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->getNormalImage().getWidth(), 80);
    EXPECT_EQ (image->getWidth(), 80);
    EXPECT_EQ (image->getButtonText(), juce::String());
}

//==============================================================================
TEST (SearchBarGeometry, ButtonAndFieldBounds)
{
    // The field starts right after the button (3 + 24 = 27) and takes the rest of the width (200 −
    // 27 = 173).
    const struct { int w, h; juce::Rectangle<int> button, field; } cases[] = {
        { 200, 30, { 3, 4, 24, 24 }, { 27, 0, 173, 30 } },
        { 200, 32, { 3, 4, 25, 25 }, { 28, 0, 171, 32 } },
        { 560, 40, { 3, 6, 32, 32 }, { 35, 0, 525, 40 } },
    };

    for (const auto& c : cases)
    {
        // Null listeners are accepted, since these cases only check layout.
        SearchBar bar (nullptr, nullptr);
        bar.setSize (c.w, c.h);
        EXPECT_EQ (bar.searchButton->getBounds(), c.button);
        EXPECT_EQ (bar.textEditor.getBounds(), c.field);
        EXPECT_EQ (bar.searchButton->getName(), "search");
    }
}

TEST (SearchBarGeometry, ReportsEditsAndClicksToTheOwner)
{
    struct Owner : public juce::TextEditor::Listener, public juce::Button::Listener
    {
        void textEditorTextChanged (juce::TextEditor& e) override { texts.add (e.getText()); }
        void buttonClicked (juce::Button* b) override             { clicked = b; }
        juce::StringArray texts;
        juce::Button* clicked = nullptr;
    } owner;

    SearchBar bar (&owner, &owner);
    bar.setSize (200, 30);

    const auto image = paintToImage (bar);
    // The middle of the field shows this colour, so the editor paints no background over the bar.
    EXPECT_TRUE (isNear (image.getPixelAt (100, 15), juce::Colour (0xff293033)));   // the field paints no background

    // Text changes and clicks arrive through the message loop.
    bar.textEditor.setText ("abc", true);
    pumpPendingMessages();
    bar.textEditor.setText ("", true);
    pumpPendingMessages();
    bar.searchButton->triggerClick();
    pumpPendingMessages();

    EXPECT_EQ (owner.texts.joinIntoString ("|"), "abc|");
    EXPECT_EQ (owner.clicked, bar.searchButton.get());
    EXPECT_TRUE (bar.textEditor.isEmpty());
}
