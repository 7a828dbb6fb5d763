#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The look of the firmware view's file box: a dark rounded name box without chevron and a
    folder button that fades under the mouse and when pressed; its menu is dark with an orange
    highlight.
*/
class FileChooseLookAndFeel : public juce::LookAndFeel_V4
{
public:
    FileChooseLookAndFeel() = default;

    /** A plain font at the shared medium size. */
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    /** Fills the menu with the menu colour. */
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    /** The combo-box menu item: orange highlight with dark text, the tick image, an arrow. */
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;

    /** A plain font at the shared medium size. */
    juce::Font getPopupMenuFont() override;

    /** 200. */
    int getDefaultMenuBarHeight() override;

    /** A dark rounded box, no arrow, no outline. */
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;

    /** A plain font at the shared medium size. */
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    /** The label gets (1, 1, width − height − 10, height − 2). */
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    /** A plain font at the shared medium size. */
    juce::Font getLabelFont (juce::Label&) override;

    /** An image button showing the embedded folder image; the text is ignored. */
    juce::Button* createFilenameComponentBrowseButton (const juce::String& text) override;

    /** With s = 0.8 × height: the name box gets (0, 0, w − s − 10, s), the button (w − s, 0, s, s). */
    void layoutFilenameComponent (juce::FilenameComponent&, juce::ComboBox* filenameBox, juce::Button* browseButton) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileChooseLookAndFeel)
};
