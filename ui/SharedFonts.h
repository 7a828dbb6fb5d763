#pragma once

#include <juce_graphics/juce_graphics.h>

/** The fonts of the look-and-feels, at the three sizes of ConstVar read at each call (so a
    size applied at start-up reaches every later paint). ConstVar is created when absent. */
namespace sharedfonts
{
    /** A plain font at ConstVar's small size. */
    juce::Font small();

    /** A plain font at ConstVar's medium size. */
    juce::Font medium();

    /** A plain font at ConstVar's large size. */
    juce::Font large();

    /** A bold font at ConstVar's large size. */
    juce::Font largeBold();
}
