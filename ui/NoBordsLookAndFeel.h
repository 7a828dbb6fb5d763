#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The look of the search field and of the settings view's combo boxes: text editors without
    a background, combo boxes as translucent rounded boxes with a chevron, their menus with an
    orange highlight and the embedded tick.
*/
class NoBordsLookAndFeel : public juce::LookAndFeel_V4
{
public:
    NoBordsLookAndFeel() = default;

    /** Fills (0, 0, width − 1, height − 1) with the colour given, square corners. */
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Draws nothing: the editor shows what lies behind it. */
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    /** The combo-box menu item: orange highlight with dark text, the tick image, an arrow. */
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;

    /** A translucent white rounded box with a chevron near the right edge. */
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;

    /** A plain font at the shared medium size. */
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    /** The label gets (0, 1, width − 10, height − 2). */
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    /** The base's value box with white text on black and no outline. */
    juce::Label* createSliderTextBox (juce::Slider&) override;

    /** The name box gets (0, 0, w − h, h), the browse button the square at its right. */
    void layoutFilenameComponent (juce::FilenameComponent&, juce::ComboBox* filenameBox, juce::Button* browseButton) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoBordsLookAndFeel)
};
