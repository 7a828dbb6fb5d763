/*
 * Runs the software tab: two combo boxes for font size and language, preloaded from the stored
 * user settings, plus a "Check update" button and a link. Each combo change writes its setting
 * through `createAppProperties` and `saveSettingsChoice`, then shows an alert asking for a
 * restart. `paint` draws the labels, the version and the logo, and keeps the button's new-version
 * mark in step with `VersionsManager`.
 */
#include "maintenance/MVSoftwareView.h"

#include "core/AppConstants.h"
#include "core/AppProperties.h"
#include "core/LanguageStep.h"
#include "maintenance/VersionsManager.h"
#include "maintenance/WebLinks.h"
#include "resources/BinaryData.h"
#include "ui/Palette.h"
#include "ui/ResultAlert.h"
#include "ui/SettingsChoice.h"
#include "ui/SharedFonts.h"

MVSoftwareView::MVSoftwareView()
    : aboutLink (juce::translate ("About Morvek >"), WebLinks::getAboutPage()),
      checkUpdateButton (juce::translate ("Check update"))
{
    aboutLink.setFont (sharedfonts::medium(), false, juce::Justification::centredLeft);
    aboutLink.setColour (juce::HyperlinkButton::textColourId, palette::accent);
    addAndMakeVisible (aboutLink);

    fontSizeBox.setLookAndFeel (&fontSizeLook);
    // Item ids 1 to 3 match the stored sizes "0" to "2": id = stored value + 1.
    fontSizeBox.addItem (juce::translate ("Font size Big"), 1);
    fontSizeBox.addItem (juce::translate ("Font size Centre"), 2);
    fontSizeBox.addItem (juce::translate ("Font size Small"), 3);
    addAndMakeVisible (fontSizeBox);

    languageBox.setLookAndFeel (&languageLook);
    // Id 1 is Chinese and id 2 is English; `setLanguage` gets `id == 2`.
    languageBox.addItem (juce::translate ("Chinese"), 1);
    languageBox.addItem (juce::translate ("English"), 2);
    addAndMakeVisible (languageBox);

    checkUpdateButton.setLookAndFeel (&checkUpdateLook);
    checkUpdateButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0x33ffffff));
    checkUpdateButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x33ffffff));
    checkUpdateButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff808080));
    checkUpdateButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffffff));
    addAndMakeVisible (checkUpdateButton);

    // A no-op after start-up, which has filled the language already.
    runLanguageStep (StoredLanguage::leavesTheFlag);

    {
        // The properties object lives only for this block, just long enough to read both values.
        auto properties = createAppProperties();
        auto* settings = properties->getUserSettings();

        const auto fontSize = settings->getValue (SETTINGS_KEY_FONT_SIZE).getIntValue();

        // A stored "1" selects index 1, "Font size Centre"; values outside 0 to 2 leave the box
        // with no selection.
        if (fontSize >= 0 && fontSize <= 2)
            fontSizeBox.setSelectedItemIndex (fontSize, juce::dontSendNotification);

        // Any stored value other than `LANGUAGE_CN` selects English.
        languageBox.setSelectedId (settings->getValue (SETTINGS_KEY_LANGUAGE) == LANGUAGE_CN ? 1 : 2, juce::dontSendNotification);
    }

    // The handlers are attached after the initial selections, which were made without notification
    // anyway, so start-up stores nothing.
    fontSizeBox.onChange = [this] { fontSizeChanged(); };
    languageBox.onChange = [this] { languageChanged(); };
    checkUpdateButton.onClick = [this] { checkUpdate.start(); };
}

MVSoftwareView::~MVSoftwareView()
{
    fontSizeBox.setLookAndFeel (nullptr);
    languageBox.setLookAndFeel (nullptr);
    checkUpdateButton.setLookAndFeel (nullptr);
}

void MVSoftwareView::setLanguage (bool english)
{
    auto properties = createAppProperties();
    properties->getUserSettings()->setValue (SETTINGS_KEY_LANGUAGE, english ? LANGUAGE_EN : LANGUAGE_CN);
    saveSettingsChoice (*properties);
}

void MVSoftwareView::fontSizeChanged()
{
    const auto id = fontSizeBox.getSelectedId();

    {
        auto properties = createAppProperties();
        // Id 1 stores "0", id 2 stores "1", and anything else stores "2". Id 3 stores "2", and so
        // would id 0 if no item were selected.
        properties->getUserSettings()->setValue (SETTINGS_KEY_FONT_SIZE, id == 1 ? "0" : id == 2 ? "1" : "2");
        saveSettingsChoice (*properties);
    }

    // Asked every time, even when the same size is chosen again, which `RechoosableComboBox`
    // reports as a change.
    showResultAlert (juce::translate ("Font size"), juce::translate ("Please restart this app to change Font Size."));
}

void MVSoftwareView::languageChanged()
{
    const auto id = languageBox.getSelectedId();

    // With no selection (id 0) nothing is stored, yet the restart alert below is still shown.
    if (id == 1 || id == 2)
        setLanguage (id == 2);

    showResultAlert (juce::translate ("Software language"), juce::translate ("Please restart this app to change language."));
}

//==============================================================================
void MVSoftwareView::resized()
{
    aboutLink.setBounds (20, 276, 200, 36);
    fontSizeBox.setBounds (350, 15, 220, 36);
    languageBox.setBounds (350, 66, 220, 36);
    checkUpdateButton.setBounds (350, 117, 220, 36);
}

void MVSoftwareView::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xfff2f2f2));
    g.setFont (sharedfonts::medium());

    const auto text = [&g] (const juce::String& s, int x, int y, int w, int h)
    {
        g.drawText (s, x, y, w, h, juce::Justification::centredLeft, true);
    };

    text (juce::translate ("Font size"), 20, 15, 200, 36);
    text (juce::translate ("Software language"), 20, 66, 200, 36);
    text (juce::translate ("Current software version:") + " V" + VersionsManager::getOwnVersion(), 20, 117, 300, 36);

    g.drawImage (AMBER_IMAGE (appLogoColour), juce::Rectangle<float> (20.0f, 168.0f, 146.0f, 52.0f));

    text (juce::translate ("Morvek Audio"), 20, 230, getWidth() - 20, 36);

    // The mark follows the latest checks each time the page is drawn.
    const auto newer = VersionsManager::getInstance()->isNewSoftware();

    // Only a change repaints the button, so painting this page does not keep asking for another
    // paint.
    if (checkUpdateButton.showNewMark != newer)
    {
        checkUpdateButton.showNewMark = newer;
        checkUpdateButton.repaint();
    }
}
