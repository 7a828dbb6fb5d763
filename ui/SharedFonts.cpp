/*
 * Each accessor builds a new plain or bold font from a ConstVar size field, so none is cached;
 * largeBold shares the large size.
 */
#include "ui/SharedFonts.h"

#include "core/ConstVar.h"

namespace sharedfonts
{
    juce::Font small()      { return juce::Font (ConstVar::getInstance()->smallFontSize, juce::Font::plain); }
    juce::Font medium()     { return juce::Font (ConstVar::getInstance()->mediumFontSize, juce::Font::plain); }
    juce::Font large()      { return juce::Font (ConstVar::getInstance()->largeFontSize, juce::Font::plain); }
    juce::Font largeBold()  { return juce::Font (ConstVar::getInstance()->largeFontSize, juce::Font::bold); }
}
