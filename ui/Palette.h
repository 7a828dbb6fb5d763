#pragma once

#include <juce_graphics/juce_graphics.h>

/** The program's few shared colours, so that every page and look draws the same accent and
    panels. Colours that only one widget uses stay with it. */
namespace palette
{
    /** The orange accent: links, progress tracks, the alert's title band, the action buttons. */
    inline const juce::Colour accent { (juce::uint32) 0xfff5743d };

    /** The panel grey: the dialog windows, the search bar and the group panels. */
    inline const juce::Colour panel { (juce::uint32) 0xff293033 };

    /** The menu brown: popup menus and the file chooser's menu. */
    inline const juce::Colour menu { (juce::uint32) 0xff232120 };

    /** The near-black of the dividing rules and wells. */
    inline const juce::Colour rule { (juce::uint32) 0xff181a1b };
}
