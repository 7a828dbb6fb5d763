/*
 * Restyles alert windows and progress bars. The buttons are told apart only by comparing their
 * text with the current translation of "Cancel". drawAlertBox paints the panel colour, a 40-pixel
 * black band with title, then the laid-out message. drawProgressBar chooses by shape: a square bar
 * gets a turning arc, any other the capsule. The capsule fills up to progress, or outside 0…1
 * draws slanted stripes whose offset follows the millisecond counter, so each repaint moves them.
 */
#include "ui/MVAlertWindowLookAndFeel.h"

#include "core/ConstVar.h"
#include "ui/Palette.h"
#include "ui/SharedFonts.h"

#include <cmath>

namespace
{
    const auto orange = palette::accent;
}

bool MVAlertWindowLookAndFeel::isCancelButton (const juce::Button& button)
{
    // Any button whose text matches is styled as Cancel, whatever it does.
    return button.getButtonText() == juce::translate ("Cancel");
}

void MVAlertWindowLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                     const juce::Colour&, bool, bool)
{
    const auto w = button.getWidth();
    const auto h = button.getHeight();

    if (isCancelButton (button))
    {
        g.setColour (juce::Colour (0xff555555));
        g.fillRoundedRectangle (juce::Rectangle<int> (0, 0, w, h).toFloat(), 4.0f);
    }
    else
    {
        g.setColour (orange);
        // On pixel centres, so that the one-pixel outline covers whole pixels.
        g.drawRoundedRectangle (juce::Rectangle<int> (1, 1, w - 2, h - 2).toFloat().reduced (0.5f), 5.0f, 1.0f);
    }
}

void MVAlertWindowLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (sharedfonts::medium());
    g.setColour (isCancelButton (button) ? juce::Colour (0xb2ffffff) : orange);
    // Up to two lines, shrunk as needed to fit the button.
    g.drawFittedText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(),
                      juce::Justification::centred, 2, 0.0f);
}

void MVAlertWindowLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                             const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    g.fillAll (palette::panel);

    g.setColour (juce::Colour (0xff000000));
    g.fillRect (0, 0, alert.getWidth(), 40);

    // With an empty title the band stays plain black.
    if (title.isNotEmpty())
    {
        g.setColour (juce::Colour (0xffffffff));
        g.setFont (sharedfonts::largeBold());
        g.drawText (title, 10, 0, alert.getWidth() - 20, 40, juce::Justification::centredLeft, true);
    }

    textLayout.draw (g, textArea.toFloat());
}

juce::Font MVAlertWindowLookAndFeel::getAlertWindowTitleFont()
{
    return sharedfonts::largeBold();
}

juce::Font MVAlertWindowLookAndFeel::getAlertWindowMessageFont()
{
    return sharedfonts::medium();
}

void MVAlertWindowLookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                                double progress, const juce::String& textToShow)
{
    // A 20 × 20 bar gets the spinner; a 200 × 20 bar gets the capsule.
    if (width == height)
        drawCircularProgressBar (g, bar, textToShow);
    else
        drawLinearProgressBar (g, bar, width, height, progress, textToShow);
}

int MVAlertWindowLookAndFeel::getStripeOffset (juce::uint32 milliseconds, int height)
{
    const auto stripeWidth = 2 * height;
    // The offset moves one pixel every 15 ms and wraps at twice the height. Height 10 at 3100 ms
    // gives 206 % 20 = 6. A height of 0 or less returns 0 rather than dividing by zero.
    return stripeWidth > 0 ? (int) ((milliseconds / 15) % (juce::uint32) stripeWidth) : 0;
}

void MVAlertWindowLookAndFeel::drawLinearProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                                      double progress, const juce::String& textToShow)
{
    const auto W = (float) bar.getWidth();
    const auto H = (float) bar.getHeight();
    const auto corner = H * 0.5f;

    g.setColour (juce::Colour (0xff1e1d1b));
    g.fillRoundedRectangle (0.0f, 0.0f, W, H, corner);

    // Determinate: a progress of 0.5 on a 200-wide bar fills 100 pixels.
    if (progress >= 0.0 && progress <= 1.0)
    {
        juce::Path capsule;
        capsule.addRoundedRectangle (0.0f, 0.0f, W, H, corner, corner, true, true, true, true);

        // The saved state restores the clip before the text is drawn.
        juce::Graphics::ScopedSaveState saved (g);
        // The clip keeps the partial fill inside the track's rounded outline at any width.
        g.reduceClipRegion (capsule);
        g.setColour (orange);
        g.fillRoundedRectangle (0.0f, 0.0f, (float) (W * progress), H, corner);
    }
    else if (width > 0 && height > 0)
    {
        // A bar with no area has no stripes to show; with one, the stripe width is never 0, so
        // the loop below always advances.
        const auto s = 2 * height;
        const auto p = getStripeOffset (juce::Time::getMillisecondCounter(), height);

        juce::Path stripes;

        // Starts at −p so the stripes slide as p grows. Each subpath is a slanted band half a
        // stripe wide, leaning back from its top edge. Height 10, p 6: stripes at −6, 14, 34…
        for (auto x = (float) -p; x < (float) (width + s); x += (float) s)
        {
            stripes.startNewSubPath (x, 0.0f);
            stripes.lineTo (x + (float) s * 0.5f, 0.0f);
            stripes.lineTo (x, (float) height);
            stripes.lineTo (x - (float) s * 0.5f, (float) height);
            stripes.closeSubPath();
        }

        // A transparent image holding the orange capsule serves as the tiled fill, so the stripes
        // show only inside the capsule, at 0.85 opacity.
        juce::Image fill (juce::Image::ARGB, width, height, true);
        {
            juce::Graphics ig (fill);
            ig.setColour (orange);
            ig.fillRoundedRectangle (0.0f, 0.0f, W, H, corner);
        }

        g.setTiledImageFill (fill, 0, 0, 0.85f);
        g.fillPath (stripes);
    }

    if (textToShow.isNotEmpty())
    {
        g.setColour (juce::Colour (0xffffffff));
        // The text is 0.6 of the bar height: 12 on a 20-pixel bar.
        g.setFont ((float) height * 0.6f);
        g.drawText (textToShow, 0, 0, width, height, juce::Justification::centred, false);
    }
}

void MVAlertWindowLookAndFeel::drawCircularProgressBar (juce::Graphics& g, juce::ProgressBar& bar,
                                                        const juce::String& textToShow)
{
    const auto background = bar.findColour (juce::ProgressBar::backgroundColourId);
    const auto foreground = bar.findColour (juce::ProgressBar::foregroundColourId);

    auto area = bar.getLocalBounds().toFloat();
    // Shrinks by 4 each way so the 4-pixel stroke stays inside: 40 × 40 becomes 36 × 36.
    area = area.withSizeKeepingCentre (juce::jmax (0.0f, area.getWidth() - 4.0f),
                                       juce::jmax (0.0f, area.getHeight() - 4.0f));
    const auto cx = area.getCentreX();
    const auto cy = area.getCentreY();
    const auto rx = area.getWidth() * 0.5f;
    const auto ry = area.getHeight() * 0.5f;

    // One degree per 10 ms, so one cycle takes 3.6 s; n is the cycle fraction.
    const auto r = (float) ((juce::Time::getMillisecondCounter() / 10) % 360);
    const auto n = r / 360.0f;
    auto start = r;
    auto end = r + 22.5f;

    // Below n = 0.25 the arc is 22.5°. Up to 0.5 its end grows, reaching 337.5° at 0.5. After that
    // the start catches up: at n = 0.375 (r = 135) the end is 315 and the arc spans 180°.
    if (n >= 0.25f && n < 0.5f)
    {
        end = r + 22.5f + 315.0f * (4.0f * n - 1.0f);
    }
    else if (n >= 0.5f && n <= 1.0f)
    {
        end = r + 22.5f + 315.0f;
        start = end - 22.5f - 315.0f * (1.0f - (2.0f * n - 1.0f));
    }

    const juce::PathStrokeType stroke (4.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    juce::Path ring;
    ring.addCentredArc (cx, cy, rx, ry, 0.0f, 0.0f, juce::MathConstants<float>::twoPi, true);
    g.setColour (background);
    g.strokePath (ring, stroke);

    juce::Path arc;
    arc.addCentredArc (cx, cy, rx, ry, 0.0f, juce::degreesToRadians (start), juce::degreesToRadians (end), true);
    // Turns the whole arc a further n × 2.25π around the centre.
    arc.applyTransform (juce::AffineTransform::rotation (n * juce::MathConstants<float>::pi * 2.25f, cx, cy));
    g.setColour (foreground);
    g.strokePath (arc, stroke);

    if (textToShow.isNotEmpty())
    {
        // Text colour comes from the TextButton off-colour looked up on the bar.
        g.setColour (bar.findColour (juce::TextButton::textColourOffId));
        g.setFont (juce::Font (12.0f, juce::Font::italic));
        g.drawText (textToShow, area, juce::Justification::centred, false);
    }
}
