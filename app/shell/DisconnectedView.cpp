/*
 * Paints the disconnected screen at fixed places within a 970 by 660 design centred in the
 * component.
 */
#include "app/shell/DisconnectedView.h"

#include "app/ConstVar.h"
#include "resources/BinaryData.h"

juce::Point<int> designOrigin (juce::Rectangle<int> bounds)
{
    // For example, 1170 by 760 gives origin (100, 50). A smaller size gives negative offsets, so
    // the edges are clipped.
    return { (bounds.getWidth() - 970) / 2, (bounds.getHeight() - 660) / 2 };
}

void DisconnectedView::paint (juce::Graphics& g)
{
    const auto o = designOrigin (getLocalBounds());
    // Shifts each design rectangle by the origin, so the elements keep their places relative to
    // each other.
    const auto place = [&] (int x, int y, int w, int h) { return juce::Rectangle<int> (o.x + x, o.y + y, w, h).toFloat(); };

    g.fillAll (juce::Colour (0xff1a1a1a));
    g.drawImage (AMBER_IMAGE (disconnectedBanner), place (0, 167, 970, 165));
    g.drawImage (AMBER_IMAGE (appWordmark), place (311, 166, 349, 124));
    g.drawImage (AMBER_IMAGE (makerLogo), place (425, 589, 120, 27));

    g.setColour (juce::Colour (0xff9e9e9e));
    g.setFont (juce::Font (25.0f));
    g.drawText (TRANS ("Device Disconnected"), place (0, 375, 970, 20), juce::Justification::centred, true);

    g.setFont (juce::Font (ConstVar::getInstance()->mediumFontSize));
    g.drawText (TRANS ("The device is connecting. Just a moment, please..."), place (0, 528, 970, 20),
                juce::Justification::centred, true);
    g.drawText (TRANS ("If the device is disconnected for a long time, try restarting the device or software."),
                place (0, 551, 970, 20), juce::Justification::centred, true);
}
