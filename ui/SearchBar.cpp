/*
 * Builds a rounded search bar with a magnifier image button on the left and a text editor filling
 * the rest. The listeners passed in are attached only when they are not null, and the bar does not
 * own them. The editor uses a NoBordsLookAndFeel owned by the bar, which the destructor detaches
 * first. resized lays out both children in proportion to the bar's height.
 */
#include "ui/SearchBar.h"

#include "core/ConstVar.h"
#include "resources/BinaryData.h"
#include "ui/Palette.h"

SearchBar::SearchBar (juce::TextEditor::Listener* textListenerToUse, juce::Button::Listener* buttonListenerToUse)
    : editorLookAndFeel (std::make_unique<NoBordsLookAndFeel>()),
      textEditor (juce::String()),
      textListener (textListenerToUse),
      buttonListener (buttonListenerToUse)
{
    searchButton = std::make_unique<juce::ImageButton> (juce::String());
    searchButton->setName ("search");
    addAndMakeVisible (*searchButton);

    const auto magnifier = AMBER_IMAGE (searchIcon);
    // The same image serves the normal, over and down states with no overlay colour; the images
    // rescale with the button and keep their proportions, and an alpha threshold of 0 makes the
    // whole button clickable.
    searchButton->setImages (true, true, true,
                             magnifier, 1.0f, juce::Colours::transparentBlack,
                             magnifier, 1.0f, juce::Colours::transparentBlack,
                             magnifier, 1.0f, juce::Colours::transparentBlack,
                             0.0f);

    if (buttonListener != nullptr)
        searchButton->addListener (buttonListener);

    addAndMakeVisible (textEditor);

    if (textListener != nullptr)
        textEditor.addListener (textListener);

    // The outline colour is fully transparent.
    textEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    textEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff000000));
    textEditor.setJustification (juce::Justification::centredLeft);
    textEditor.setLookAndFeel (editorLookAndFeel.get());
    textEditor.setFont (juce::Font (ConstVar::getInstance()->mediumFontSize, juce::Font::plain));
    // Focusing the field selects its text, so typing replaces the previous search.
    textEditor.setSelectAllWhenFocused (true);
}

SearchBar::~SearchBar()
{
    searchButton.reset();
    // The editor is a member and goes before the look-and-feel it uses; let go of it first.
    textEditor.setLookAndFeel (nullptr);
}

void SearchBar::paint (juce::Graphics& g)
{
    g.setColour (palette::panel);
    // The whole bar is filled with the panel grey, with corners of radius 5.
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 5.0f);
}

void SearchBar::resized()
{
    const auto w = (double) getWidth();
    const auto h = (double) getHeight();

    // The button is a square of 0.8 × height, 3 pixels from the left and 0.15 × height down; a
    // 40-pixel bar gives (3, 6, 32, 32).
    searchButton->setBounds (3, (int) (0.15 * h), (int) (0.8 * h), (int) (0.8 * h));
    // The editor starts right after the button, at 0.8 × height + 3, and takes the remaining width
    // at full height; a 200×40 bar gives (35, 0, 165, 40).
    textEditor.setBounds ((int) (0.8 * h + 3.0), 0, (int) (w - (0.8 * h + 3.0)), (int) h);
}
