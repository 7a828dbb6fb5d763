/*
 * setState swaps which of two images the button draws and records the flag; clicks never change
 * it.
 */
#include "ui/MVImageButton.h"

#include "resources/BinaryData.h"

MVImageButton::MVImageButton()
    : juce::ImageButton (juce::String()),
      offImage (AMBER_IMAGE (playIcon)),
      onImage (AMBER_IMAGE (pauseIcon))
{
}

MVImageButton::~MVImageButton()
{
    offImage = {};
    onImage = {};
}

void MVImageButton::setState (bool on)
{
    const auto image = on ? onImage : offImage;
    state = on;

    setImages (true, true, true,
               image, 1.0f, juce::Colours::transparentBlack,
               image, 0.6f, juce::Colours::transparentBlack,
               image, 0.3f, juce::Colours::transparentBlack,
               0.0f);
    // setImages resizes the button to the image, so the 30 × 30 size is restored at the same
    // position.
    setBounds (getX(), getY(), 30, 30);
}
