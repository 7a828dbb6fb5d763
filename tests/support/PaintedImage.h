#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What a component and its children paint, in an image of its size (at least one pixel). */
inline juce::Image paintToImage (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}
