#pragma once

#include "ui/BlueBorderButtonLookAndFeel.h"
#include "ui/ButtonLookAndFeel.h"
#include "ui/MVPreviewIRListBoxViewCell.h"
#include "ui/MVTextButton.h"

#include <functional>

/**
    What the import dialog and the export chooser share: a 422 × 452 panel with a title strip,
    a hint, a count, a framed list of numbered rows with tick boxes, "All Select", an action
    button and "Cancel". The ticks live in `tickedRows`; the subclasses say what a row is named
    and what a tick, "All Select" and the action button do.
*/
class TickListDialog : public juce::Component,
                       public juce::ListBoxModel
{
public:
    ~TickListDialog() override;

    /** Called by "Cancel"; set by the owner. */
    std::function<void()> onCancel;

    //==============================================================================
    /** The panel behind the labels, list and buttons: its title strip and the list's frame. */
    class DialogBox : public juce::Component
    {
    public:
        DialogBox() = default;
        void paint (juce::Graphics&) override;
    };

    /** The look-and-feels of the two buttons, owned here and released after them. */
    ButtonLookAndFeel buttonLookAndFeel;
    BlueBorderButtonLookAndFeel blueBorderLookAndFeel;

    juce::Label titleLabel, hintLabel, countLabel;
    juce::ListBox listBox;
    juce::ToggleButton allSelectButton;
    MVTextButton actionButton, cancelButton;
    DialogBox dialogBox;

    /** The ticked rows, in the order they were ticked. */
    juce::Array<int> tickedRows;

    //==============================================================================
    /** The dialog's background. */
    void paint (juce::Graphics&) override;

    /** The panel centred at the top, the rest inside it (see the constants below). */
    void resized() override;

    /** The row's three-digit number and its name; nothing for a row beyond the list. */
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;

    /** The row's cell, showing its tick from `tickedRows`. */
    juce::Component* refreshComponentForRow (int row, bool isRowSelected, juce::Component* existing) override;

    /** A click beside a tick box does nothing. */
    void listBoxItemClicked (int, const juce::MouseEvent&) override {}

    /** The number a row shows: row + 1 with at least three digits. */
    static juce::String rowNumberText (int row);

    /** The cell on screen for a row, or null. */
    MVPreviewIRListBoxViewCell* getCellForRow (int row) const;

protected:
    /** Builds the panel with the three label texts, the action button's text and the vertical
        places of the hint and the count. */
    TickListDialog (const juce::String& title, const juce::String& hint, const juce::String& actionText,
                    int hintY, int countY);

    /** The name shown after the row's number. */
    virtual juce::String getRowName (int row) = 0;

    /** "All Select" was switched on: tick what it ticks. */
    virtual void selectAll() = 0;

    /** Brings the count, the warning and the action button in line with `tickedRows`. */
    virtual void updateSelectionState() = 0;

    /** The action button was clicked. */
    virtual void actionClicked() = 0;

    /** Appends the row unless it is ticked already. */
    void addTick (int row)   { tickedRows.addIfNotAlreadyThere (row); }

    /** Shows the ticks of `tickedRows` in the rows on screen. */
    void refreshTicks();

private:
    void tickChanged (MVPreviewIRListBoxViewCell& cell);
    void allSelectClicked();

    const int hintY, countY;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TickListDialog)
};
