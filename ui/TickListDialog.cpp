/*
 * Builds and lays out the shared ticking dialog around tickedRows, the only record of which rows
 * are ticked. A cell reports a tick change through tickChanged, which updates tickedRows and then
 * lets the subclass update its count and button. "All Select" replaces the whole set, then redraws
 * the visible cells through refreshTicks. The list box reuses cells, so each refresh rewrites a
 * cell's row and tick from tickedRows.
 */
#include "ui/TickListDialog.h"

#include "ui/Palette.h"
#include "ui/SharedFonts.h"

namespace
{
    // Centred white text in the given font, set without sending a change message.
    void setUpLabel (juce::Label& label, const juce::String& text, const juce::Font& font)
    {
        label.setText (text, juce::dontSendNotification);
        label.setJustificationType (juce::Justification::horizontallyCentred);
        label.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
        label.setFont (font);
    }

    // The background is the same off and on, so only the text shows the state: grey when off,
    // textOn when on.
    void setUpButton (MVTextButton& button, juce::LookAndFeel& look, juce::uint32 background, juce::uint32 textOn)
    {
        button.setLookAndFeel (&look);
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (background));
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (background));
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff808080));
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (textOn));
    }
}

TickListDialog::TickListDialog (const juce::String& title, const juce::String& hint, const juce::String& actionText,
                                int hintYToUse, int countYToUse)
    : actionButton (actionText),
      cancelButton (TRANS ("Cancel")),
      hintY (hintYToUse),
      countY (countYToUse)
{
    addAndMakeVisible (dialogBox);
    dialogBox.setSize (422, 452);

    setUpLabel (titleLabel, title, sharedfonts::large());
    setUpLabel (hintLabel, hint, sharedfonts::medium());
    setUpLabel (countLabel, {}, sharedfonts::medium());
    dialogBox.addAndMakeVisible (titleLabel);
    dialogBox.addAndMakeVisible (hintLabel);
    dialogBox.addAndMakeVisible (countLabel);

    // The subclass sets the model: the list asks it for rows at once.
    listBox.setRowHeight (30);
    listBox.setColour (juce::ListBox::textColourId, juce::Colour (0xff26dfdd));
    listBox.setColour (juce::ListBox::backgroundColourId, juce::Colour (0x00000000));
    dialogBox.addAndMakeVisible (listBox);

    allSelectButton.setButtonText (TRANS ("All Select"));
    allSelectButton.setClickingTogglesState (true);
    allSelectButton.setToggleState (false, juce::dontSendNotification);
    // Clicking flips the toggle before onClick runs, so allSelectClicked reads the new state.
    allSelectButton.onClick = [this] { allSelectClicked(); };
    addAndMakeVisible (allSelectButton);

    setUpButton (cancelButton, buttonLookAndFeel, 0x1affffff, 0xffffffff);
    cancelButton.onClick = [this] { if (onCancel) onCancel(); };
    dialogBox.addAndMakeVisible (cancelButton);

    setUpButton (actionButton, blueBorderLookAndFeel, 0x33ffffff, palette::accent.getARGB());
    actionButton.onClick = [this] { actionClicked(); };
    dialogBox.addAndMakeVisible (actionButton);
}

TickListDialog::~TickListDialog()
{
    // Both buttons let go of their looks here, before any member is destroyed.
    actionButton.setLookAndFeel (nullptr);
    cancelButton.setLookAndFeel (nullptr);
}

void TickListDialog::DialogBox::paint (juce::Graphics& g)
{
    g.setColour (palette::rule);
    // The 40-pixel strip behind titleLabel; the frame below sits 16 px left of and 5 px above the
    // list placed in resized.
    g.fillRect (0, 0, getWidth(), 40);
    g.setColour (juce::Colour (0xff808080));
    g.drawRect (50, 100, 320, 250, 1);
}

void TickListDialog::paint (juce::Graphics& g)
{
    g.fillAll (palette::panel);
}

void TickListDialog::resized()
{
    // Centres the panel: a width of 600 gives x0 = 89, and a width under 422 gives a negative x0
    // that clips both sides.
    const auto x0 = (getWidth() - 422) / 2;
    dialogBox.setBounds (x0, 0, 422, 452);

    titleLabel.setBounds (0, 0, dialogBox.getWidth(), 40);
    hintLabel.setBounds (0, hintY, dialogBox.getWidth(), 20);
    countLabel.setBounds (0, countY, dialogBox.getWidth(), 20);
    listBox.setBounds (66, 105, 290, 240);
    // allSelectButton is the dialog's own child, not the panel's, so x0 + 68 puts it 68 px into
    // the panel.
    allSelectButton.setBounds (x0 + 68, 360, 100, 20);
    actionButton.setBounds (231, 400, 120, 40);
    cancelButton.setBounds (81, 400, 120, 40);
}

juce::String TickListDialog::rowNumberText (int row)
{
    // paddedLeft only pads: row 4 gives "005", row 1233 gives "1234".
    return juce::String (row + 1).paddedLeft ('0', 3);
}

void TickListDialog::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    if (! juce::isPositiveAndBelow (row, getNumRows()))
        return;

    g.setFont (sharedfonts::medium());
    g.setColour (juce::Colour (0xffffffff));
    g.drawText (rowNumberText (row), 35, 0, 35, height, juce::Justification::centredLeft, false);
    // The number fills x 35 to 70; the name starts at 70 behind five spaces.
    g.drawText ("     " + getRowName (row), 70, 0, width - 54, height, juce::Justification::centredLeft, false);
}

juce::Component* TickListDialog::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    auto* cell = dynamic_cast<MVPreviewIRListBoxViewCell*> (existing);

    // existing is null or another kind of component: it is deleted and replaced by a new cell
    // whose callback is bound once here.
    if (cell == nullptr)
    {
        delete existing;
        cell = new MVPreviewIRListBoxViewCell();
        cell->onTickChanged = [this] (MVPreviewIRListBoxViewCell* changed) { tickChanged (*changed); };
    }

    // A reused cell may have shown another row, so its row and tick are rewritten on every call.
    cell->row = row;
    cell->setTicked (tickedRows.contains (row));
    return cell;
}

MVPreviewIRListBoxViewCell* TickListDialog::getCellForRow (int row) const
{
    // Null when the row is off screen or its component is not a tick cell.
    return dynamic_cast<MVPreviewIRListBoxViewCell*> (listBox.getComponentForRowNumber (row));
}

void TickListDialog::refreshTicks()
{
    // Hands every row on screen to refreshComponentForRow again, which takes its tick from
    // tickedRows.
    listBox.updateContent();
    listBox.repaint();
}

void TickListDialog::tickChanged (MVPreviewIRListBoxViewCell& cell)
{
    // addTick skips a row already present, so unticking removes its only entry.
    if (cell.isTicked())
        addTick (cell.row);
    else
        tickedRows.removeFirstMatchingValue (cell.row);

    updateSelectionState();
}

void TickListDialog::allSelectClicked()
{
    // Off clears every tick, however it was made.
    if (allSelectButton.getToggleState())
        selectAll();
    else
        tickedRows.clear();

    // The subclass updates its count and button before the visible cells are redrawn from the new
    // set.
    updateSelectionState();
    refreshTicks();
}
