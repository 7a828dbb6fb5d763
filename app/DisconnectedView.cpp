/*
 * Places the screens' fixed 970 × 660 design in the middle of whatever size a view has, and paints
 * the waiting screen on the ground it shares with the connected one.
 */
#include "app/DisconnectedView.h"

#include "core/ConstVar.h"
#include "resources/BinaryData.h"

// Half the spare room each way, so in 1170 × 860 the origin is (100, 100). A view smaller than the
// design gets a negative origin, and the design is cropped evenly on both sides.
juce::Point<int> designOrigin (juce::Rectangle<int> bounds)
{
    return { (bounds.getWidth() - 970) / 2, (bounds.getHeight() - 660) / 2 };
}

juce::Rectangle<float> designPlace (juce::Rectangle<int> bounds, juce::Rectangle<int> inDesign)
{
    return (inDesign + designOrigin (bounds)).toFloat();
}

void paintScreenGround (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::Image& banner,
                        const juce::Image& wordmark, juce::Rectangle<int> wordmarkPlace,
                        juce::Colour titleColour, const juce::String& title, int titleY)
{
    // The ground fills the whole bounds; only the images and the title move with the centred
    // design.
    g.fillAll (juce::Colour (0xff1a1a1a));
    g.drawImage (banner, designPlace (bounds, { 0, 167, 970, 165 }));
    g.drawImage (wordmark, designPlace (bounds, wordmarkPlace));
    g.drawImage (AMBER_IMAGE (makerLogo), designPlace (bounds, { 425, 589, 120, 27 }));

    g.setColour (titleColour);
    g.setFont (juce::Font (25.0f));
    g.drawText (title, designPlace (bounds, { 0, titleY, 970, 20 }), juce::Justification::centred, true);
}

void DisconnectedView::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    paintScreenGround (g, bounds, AMBER_IMAGE (disconnectedBanner), AMBER_IMAGE (appWordmark), { 311, 166, 349, 124 },
                       juce::Colour (0xff9e9e9e), TRANS ("Device Disconnected"), 375);

    // The two lines below keep the grey title colour that paintScreenGround left set, and change
    // only the font.
    g.setFont (juce::Font (ConstVar::getInstance()->mediumFontSize));
    g.drawText (TRANS ("The device is connecting. Just a moment, please..."), designPlace (bounds, { 0, 528, 970, 20 }),
                juce::Justification::centred, true);
    g.drawText (TRANS ("If the device is disconnected for a long time, try restarting the device or software."),
                designPlace (bounds, { 0, 551, 970, 20 }), juce::Justification::centred, true);
}
