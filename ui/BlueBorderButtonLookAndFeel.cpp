#include "ui/BlueBorderButtonLookAndFeel.h"

#include "ui/Palette.h"
#include "ui/SharedFonts.h"

void BlueBorderButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                        const juce::Colour&, bool, bool)
{
    const auto w = button.getWidth() - 2;
    const auto h = button.getHeight() - 2;

    if (w <= 0 || h <= 0)
        return;

    g.setColour (palette::accent);

    if (! button.isEnabled())
        g.setOpacity (0.2f);

    // A one-pixel line centred on pixel edges smears into two half-covered rows; on pixel
    // centres it covers exactly one row of whole pixels.
    g.drawRoundedRectangle (juce::Rectangle<int> (1, 1, w, h).toFloat().reduced (0.5f), 5.0f, 1.0f);
}

juce::Font BlueBorderButtonLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return sharedfonts::medium();
}
