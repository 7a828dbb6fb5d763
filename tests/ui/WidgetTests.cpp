/*
 * Checks the image button, the text button and the loading spinner, both by their state and by the
 * pixels they paint. The buttons are painted into images over a transparent background, so any
 * opaque pixel comes from the icon, the label or the new mark. The text button tests attach
 * ButtonLookAndFeel and detach it before the end. Geometry is checked against fixed rectangles and
 * against pixels sampled inside and outside each area.
 */
#include "resources/BinaryData.h"
#include "support/PaintedImage.h"
#include "ui/ButtonLookAndFeel.h"
#include "ui/LoadingSpinner.h"
#include "ui/MVImageButton.h"
#include "ui/MVTextButton.h"

#include <gtest/gtest.h>

namespace
{
    // Returns a square ARGB image of the given size, filled entirely with one colour.
    juce::Image solid (juce::Colour colour, int size = 64)
    {
        juce::Image image (juce::Image::ARGB, size, size, true);
        image.clear (image.getBounds(), colour);
        return image;
    }
}

TEST (ImageButtonState, SetStateShowsTheImageAt30x30WhereTheButtonStands)
{
    MVImageButton button;
    button.setTopLeftPosition (10, 20);

    // Before any setState the button is off and shows no image, although both images are already
    // loaded at 64 pixels.
    EXPECT_FALSE (button.state);
    EXPECT_FALSE (button.getNormalImage().isValid());   // nothing shown before the first setState
    EXPECT_EQ (button.offImage.getWidth(), 64);
    EXPECT_EQ (button.onImage.getWidth(), 64);

    button.setState (true);
    EXPECT_TRUE (button.state);
    // setState fixes the size at 30 × 30 and keeps the top-left corner set earlier.
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (10, 20, 30, 30));
    EXPECT_EQ (button.getNormalImage(), button.onImage);

    // Setting the same state again changes neither the bounds nor the image.
    button.setState (true);
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (10, 20, 30, 30));
    EXPECT_EQ (button.getNormalImage(), button.onImage);

    // A new image shows only from the next setState.
    button.offImage = solid (juce::Colours::red, 18);
    EXPECT_EQ (button.getNormalImage(), button.onImage);
    button.setState (false);
    EXPECT_EQ (button.getNormalImage(), button.offImage);
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (10, 20, 30, 30));

    // A click does not toggle it by itself.
    button.triggerClick();
    // triggerClick leaves state as it was; only setState changes it.
    EXPECT_FALSE (button.state);
}

TEST (TextButtonDrawing, IconLabelAndNewMarkPositions)
{
    EXPECT_EQ (MVTextButton::getIconArea(), juce::Rectangle<int> (5, 5, 30, 30));
    // The label area starts at x 40 and takes the rest of the width at full height: 180 − 40 =
    // 140.
    EXPECT_EQ (MVTextButton::getIconLabelArea (180, 44), juce::Rectangle<int> (40, 0, 140, 44));

    const auto mark = MVTextButton::getNewMarkArea (180, 44);
    EXPECT_NEAR (mark.getX(), 138.4615f, 1e-3);
    EXPECT_FLOAT_EQ (mark.getY(), 18.0f);
    EXPECT_FLOAT_EQ (mark.getWidth(), 8.0f);

    ButtonLookAndFeel laf;
    MVTextButton button ("Preset Manage");
    EXPECT_TRUE (button.textOnly);
    EXPECT_EQ (button.label, "Preset Manage");
    EXPECT_EQ (button.getName(), "Preset Manage");

    button.setLookAndFeel (&laf);
    button.setSize (180, 44);
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    button.setIcon (solid (juce::Colours::white));
    button.showNewMark = true;
    // Setting an icon turns textOnly off.
    EXPECT_FALSE (button.textOnly);

    auto image = paintToImage (button);
    // (20, 20) lies in the icon area 5..35, and (2, 2) lies outside it and shows the transparent
    // button colour. (142, 22) lies in the mark, which spans x 138.46 to 146.46 and starts at y
    // 18.
    EXPECT_EQ (image.getPixelAt (20, 20), juce::Colour (0xffffffff));          // the icon
    EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);                          // outside the icon
    EXPECT_EQ (image.getPixelAt (142, 22), juce::Colour (0xffde4545));          // the mark

    // Disabled: label and icon at 0.2.
    button.setEnabled (false);
    image = paintToImage (button);
    // 0.2 of full alpha is 0.2 × 255 = 51, with 2 allowed for rounding.
    EXPECT_NEAR (image.getPixelAt (20, 20).getAlpha(), 51, 2);

    button.setLookAndFeel (nullptr);
}

TEST (TextButtonDrawing, LabelColourFollowsTheToggleAndPressedStates)
{
    ButtonLookAndFeel laf;

    // Paints one button in the given toggle and pressed state and returns the highest alpha found,
    // along with that pixel's colour; both background colours are transparent, so only label
    // pixels count.
    const auto labelAlpha = [&] (bool toggles, bool on, bool pressed, juce::Colour& colourSeen)
    {
        MVTextButton button ("WWWWWWWWWWWWWWWWWW");
        button.setLookAndFeel (&laf);
        button.setSize (180, 44);
        button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff0000ff));
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffff0000));
        button.setClickingTogglesState (toggles);
        button.setToggleState (on, juce::dontSendNotification);

        // buttonDown is set directly, without any mouse event.
        if (pressed)
            button.setState (juce::Button::buttonDown);

        const auto image = paintToImage (button);
        int alpha = 0;
        for (int y = 0; y < 44; ++y)
            for (int x = 0; x < 180; ++x)
                if (image.getPixelAt (x, y).getAlpha() > alpha)
                {
                    alpha = image.getPixelAt (x, y).getAlpha();
                    colourSeen = image.getPixelAt (x, y);
                }

        button.setLookAndFeel (nullptr);
        return alpha;
    };

    juce::Colour seen;
    EXPECT_EQ (labelAlpha (true, false, false, seen), 255);
    EXPECT_GT (seen.getBlue(), 200);
    EXPECT_EQ (labelAlpha (true, true, false, seen), 255);
    EXPECT_GT (seen.getRed(), 200);
    EXPECT_EQ (labelAlpha (true, false, true, seen), 255);      // toggling buttons are not dimmed while pressed
    // A pressed button that does not toggle is drawn at half alpha (255 × 0.5 ≈ 128), and in the
    // on text colour even though its toggle state is off.
    EXPECT_NEAR (labelAlpha (false, false, true, seen), 128, 2);
    EXPECT_GT (seen.getRed(), 200);
}

TEST (SpinnerFrames, StepsOneSpokeEachTickAndWrapsAfterTwelve)
{
    LoadingSpinner spinner;
    EXPECT_EQ (spinner.frame, 0);

    // The spinner has twelve frames, so 13 ticks from 0 go round once and land on 1.
    for (int i = 0; i < 13; ++i)
        spinner.timerCallback();

    EXPECT_EQ (spinner.frame, 1);

    spinner.setSize (770, 580);
    const auto image = paintToImage (spinner);
    // Away from the spokes, only the half-transparent black background shows.
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colour (0x80000000));

    // Spoke 1 points 30° below the right-hand axis, between 19.3 and 38.7 pixels from the centre.
    const auto at = [&] (float radius, float degrees)
    {
        // Turns a radius and an angle about the centre (385, 290) of the 770 × 580 image into a
        // pixel; y grows downward, so positive angles point below the axis.
        const auto t = juce::degreesToRadians (degrees);
        return image.getPixelAt ((int) std::round (385.0f + radius * std::cos (t)), (int) std::round (290.0f + radius * std::sin (t)));
    };

    // Spoke 1 at 30° is bright; spoke 0 at 0° is dimmer but still drawn.
    EXPECT_GT (at (29.0f, 30.0f).getBrightness(), 0.9f);
    EXPECT_LT (at (29.0f, 0.0f).getBrightness(), 0.6f);
    EXPECT_GT (at (29.0f, 0.0f).getBrightness(), 0.2f);
    // Radii 45 and 12 lie outside the spoke's span, so both show only the background.
    EXPECT_EQ (at (45.0f, 30.0f), juce::Colour (0x80000000));
    EXPECT_EQ (at (12.0f, 30.0f), juce::Colour (0x80000000));
}
