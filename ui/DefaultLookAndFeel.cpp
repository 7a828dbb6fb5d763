/*
 * Loads two embedded fonts as typefaces and hands one of them out for every font request, with
 * bold styles getting Medium. installAsDefault has to be called once the object exists so that the
 * framework asks it for fonts and colours.
 */
#include "ui/DefaultLookAndFeel.h"

#include "core/ConstVar.h"
#include "resources/BinaryData.h"
#include "ui/Palette.h"

DefaultLookAndFeel::DefaultLookAndFeel()
{
    normalTypeface = juce::Typeface::createSystemTypefaceFor (BinaryData::fontNormal, (size_t) BinaryData::fontNormalSize);
    mediumTypeface = juce::Typeface::createSystemTypefaceFor (BinaryData::fontMedium, (size_t) BinaryData::fontMediumSize);
}

DefaultLookAndFeel::~DefaultLookAndFeel()
{
    normalTypeface = nullptr;
    mediumTypeface = nullptr;
}

bool DefaultLookAndFeel::usesMediumTypeface (const juce::String& styleName)
{
    // The match is on whole words: "Bold Italic" picks Medium, "Semibold" does not.
    return styleName.containsWholeWordIgnoreCase ("Bold");
}

void DefaultLookAndFeel::installAsDefault()
{
    juce::LookAndFeel::setDefaultLookAndFeel (this);
    auto& installed = juce::LookAndFeel::getDefaultLookAndFeel();
    installed.setColour (juce::ProgressBar::foregroundColourId, palette::accent);
    installed.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff424b50));

    // Fonts resolved before now hold the framework's own typefaces.
    juce::Typeface::clearTypefaceCache();
}

juce::Typeface::Ptr DefaultLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    return usesMediumTypeface (font.getTypefaceStyle()) ? mediumTypeface : normalTypeface;
}

juce::Font DefaultLookAndFeel::getAlertWindowTitleFont()
{
    // The size is read from ConstVar on each call, so a changed size applies to alert windows
    // created afterwards.
    return juce::Font (ConstVar::getInstance()->largeFontSize, juce::Font::plain);
}

juce::Font DefaultLookAndFeel::getAlertWindowMessageFont()
{
    return juce::Font (ConstVar::getInstance()->mediumFontSize, juce::Font::plain);
}

juce::Font DefaultLookAndFeel::getAlertWindowFont()
{
    return juce::Font (ConstVar::getInstance()->mediumFontSize, juce::Font::plain);
}
