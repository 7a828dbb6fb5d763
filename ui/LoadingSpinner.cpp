/*
 * A timer started at construction advances frame every 200 ms, and paint highlights that spoke
 * over a half-transparent veil.
 */
#include "ui/LoadingSpinner.h"

#include <cmath>

LoadingSpinner::LoadingSpinner()
{
    startTimer (200);
}

LoadingSpinner::~LoadingSpinner()
{
    stopTimer();
}

void LoadingSpinner::timerCallback()
{
    frame = (frame + 1) % 12;
    repaint();
}

void LoadingSpinner::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x80000000));

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto cx = w / 2.0f;
    const auto cy = h / 2.0f;
    // r is a sixth of the smaller side, and spokes run from 0.2r to 0.4r. For example, 120 pixels
    // gives spokes 4 to 8 pixels out.
    const auto r = juce::jmin (w / 3.0f, h / 3.0f) * 0.5f;

    for (int i = 0; i < 12; ++i)
    {
        const auto t = (float) i / 12.0f * juce::MathConstants<float>::twoPi;
        g.setColour (juce::Colour (i == frame ? 0xffffffff : 0x4cffffff));
        g.drawLine (cx + 0.2f * r * std::cos (t), cy + 0.2f * r * std::sin (t),
                    cx + 0.4f * r * std::cos (t), cy + 0.4f * r * std::sin (t), 3.0f);
    }
}
