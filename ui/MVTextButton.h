#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A text button that draws its own label (text only, or an icon followed by the text) and an
    optional red new-version mark; its look-and-feel draws only the background.
*/
class MVTextButton : public juce::TextButton
{
public:
    /** A button named and labelled `text`, text only, without the mark. */
    explicit MVTextButton (const juce::String& text);

    /** Uses the icon-and-text layout from now on with this icon. */
    void setIcon (const juce::Image& image);

    /** The background from the look-and-feel, then the label, the icon and the mark. */
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    //==============================================================================
    /** The icon of the icon-and-text layout. */
    juce::Image icon;

    /** The text drawn. */
    juce::String label;

    /** Draws the red new-version mark; repaint after changing it. */
    bool showNewMark = false;

    /** True: the label alone, centred; false: the icon at the left, the label after it. */
    bool textOnly = true;

    //==============================================================================
    /** Where the icon is drawn in the icon-and-text layout. */
    static juce::Rectangle<int> getIconArea()                          { return { 5, 5, 30, 30 }; }

    /** Where the label is drawn in the icon-and-text layout. */
    static juce::Rectangle<int> getIconLabelArea (int width, int height) { return { 40, 0, width - 40, height }; }

    /** Where the new-version mark is drawn. */
    static juce::Rectangle<float> getNewMarkArea (int width, int height);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MVTextButton)
};
