/*
 * Styles a filename box. The combo box, label, button and menu texts all use the shared medium
 * font, the combo box is a filled rounded shape whose label leaves room on the right, and
 * layoutFilenameComponent puts the name box and a square folder button on one row.
 */
#include "ui/FileChooseLookAndFeel.h"

#include "resources/BinaryData.h"
#include "ui/Palette.h"
#include "ui/PopupMenuItemDrawing.h"
#include "ui/SharedFonts.h"

juce::Font FileChooseLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return sharedfonts::medium();
}

void FileChooseLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (palette::menu);
}

void FileChooseLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                               bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                               bool hasSubMenu, const juce::String& text,
                                               const juce::String& shortcutKeyText,
                                               const juce::Drawable* icon, const juce::Colour* textColour)
{
    // Hands the drawing to the shared popup-item routine in its combo-box variant, passing this
    // look-and-feel along with every argument unchanged.
    popupmenuitem::draw (popupmenuitem::Variant::comboBoxMenu, *this, g, area, isSeparator, isActive, isHighlighted,
                         isTicked, hasSubMenu, text, shortcutKeyText, icon, textColour);
}

juce::Font FileChooseLookAndFeel::getPopupMenuFont()
{
    return sharedfonts::medium();
}

int FileChooseLookAndFeel::getDefaultMenuBarHeight()
{
    return 200;
}

void FileChooseLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                          juce::ComboBox&)
{
    juce::Path shape;
    // Fills the full width and height; the arrow-button arguments are ignored.
    shape.addRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 5.0f, 5.0f, true, true, true, true);
    g.setColour (palette::rule);
    g.fillPath (shape);
}

juce::Font FileChooseLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return sharedfonts::medium();
}

void FileChooseLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label leaves height + 10 pixels free on the right: a 200 × 30 box gives a label of (1,
    // 1, 160, 28).
    label.setBounds (1, 1, box.getWidth() - box.getHeight() - 10, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

juce::Font FileChooseLookAndFeel::getLabelFont (juce::Label&)
{
    return sharedfonts::medium();
}

juce::Button* FileChooseLookAndFeel::createFilenameComponentBrowseButton (const juce::String&)
{
    auto* button = new juce::ImageButton (juce::String());
    const auto folder = AMBER_IMAGE (folderIcon);
    // The same image serves all three states and only its opacity changes: 1.0 normally, 0.8 under
    // the mouse, 0.5 when pressed.
    button->setImages (true, true, true,
                       folder, 1.0f, juce::Colours::transparentBlack,
                       folder, 0.8f, juce::Colours::transparentBlack,
                       folder, 0.5f, juce::Colours::transparentBlack);
    return button;
}

void FileChooseLookAndFeel::layoutFilenameComponent (juce::FilenameComponent& box, juce::ComboBox* filenameBox,
                                                     juce::Button* browseButton)
{
    const auto w = box.getWidth();
    const auto h = box.getHeight();
    // For a 300 × 30 component, s = 24: the name box is (0, 0, 266, 24) and the button (276, 0,
    // 24, 24), with a 10-pixel gap between them and the lowest 6 rows left empty.
    const auto s = (float) ((double) h * 0.8);

    // Either part may be absent; the other is still placed.
    if (filenameBox != nullptr)
        filenameBox->setBounds (0, 0, (int) ((float) w - s - 10.0f), (int) s);

    if (browseButton != nullptr)
        browseButton->setBounds ((int) ((float) w - s), 0, (int) s, (int) s);
}
