#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    An image button with two images and a state flag (play/pause, ticked/unticked). A click
    does not toggle it: the owner's click handler calls setState (! state) and acts on it.
    It draws nothing until the first setState.
*/
class MVImageButton : public juce::ImageButton
{
public:
    /** Starts off, with the embedded play and pause images as `offImage` and `onImage`. */
    MVImageButton();
    ~MVImageButton() override;

    /** Shows `onImage` (on) or `offImage` (off) at full strength, 0.6 under the mouse and 0.3
        while pressed, and makes the button 30 × 30 where it stands. */
    void setState (bool on);

    /** The value last given to setState. */
    bool state = false;

    /** Shown while `state` is false; a new image shows from the next setState. */
    juce::Image offImage;

    /** Shown while `state` is true; a new image shows from the next setState. */
    juce::Image onImage;

    /** An action that takes a flag, for owners that decide themselves when the button acts
        (the IR list's row menu button: whether several rows are selected). The button never
        calls it. */
    std::function<void (bool)> onClickWithFlag;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MVImageButton)
};
