/*
 * Builds the manage screen: a side bar of page buttons under two tabs, a page area to the right,
 * and the pedal's storage shown as a bar and a text. The Manage tab shows the preset and IR
 * buttons, and the Setting tab shows the software, firmware and help buttons. Each page button
 * shows its own page and hides the other four. The disk page reports its capacity and its loading
 * through callbacks set here, which the destructor clears. Each paint reads the update check's
 * answers to mark new software or firmware.
 */
#include "app/MVManageView.h"

#include "core/ConstVar.h"
#include "core/PageCommands.h"
#include "maintenance/VersionsManager.h"
#include "resources/BinaryData.h"
#include "ui/Palette.h"

#include <cmath>
#include <cstdio>

MVManageView::MVManageView()
{
    // Each tab gets its own look-and-feel, kept in the member passed in. Both tabs share radio
    // group 2, apart from the page buttons' group 1.
    const auto makeTab = [this] (const juce::String& text, std::unique_ptr<TabBarButtonLookAndFeel>& look)
    {
        look = std::make_unique<TabBarButtonLookAndFeel>();
        auto tab = std::make_unique<juce::TextButton> (text);
        tab->setClickingTogglesState (true);
        tab->setRadioGroupId (2);
        tab->setLookAndFeel (look.get());
        tab->setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
        tab->setColour (juce::TextButton::buttonOnColourId, palette::accent);
        tab->setColour (juce::TextButton::textColourOffId, juce::Colour (0xff808080));
        tab->setColour (juce::TextButton::textColourOnId, palette::accent);
        addAndMakeVisible (*tab);
        return tab;
    };

    manageTab = makeTab (TRANS ("Manage"), manageLookAndFeel);
    settingTab = makeTab (TRANS ("Setting"), settingLookAndFeel);
    manageTab->setToggleState (true, juce::dontSendNotification);
    manageTab->onClick = [this] { if (manageTab->getToggleState()) manageClicked(); };
    settingTab->onClick = [this] { if (settingTab->getToggleState()) settingClicked(); };

    // Each entry binds a button member by reference, so the loop's assignment fills presetButton,
    // irButton and the rest in turn.
    struct PageButton { std::unique_ptr<MVTextButton>& button; juce::String text; juce::Image icon; juce::Component& page; };
    PageButton pageButtons[] = {
        { presetButton,   TRANS ("Preset Manage"), AMBER_IMAGE (presetPageIcon),   presetView },
        { irButton,       TRANS ("IR Manage"),     AMBER_IMAGE (irPageIcon),       diskView },
        { softwareButton, TRANS ("Software"),      AMBER_IMAGE (softwarePageIcon), softwareView },
        { firmwareButton, TRANS ("Firmware"),      AMBER_IMAGE (firmwarePageIcon), firmwareView },
        { helpButton,     TRANS ("Help"),          AMBER_IMAGE (helpPageIcon),     helpView },
    };

    // Each button's look-and-feel sits at the same index in buttonLookAndFeels. All five share
    // radio group 1, so turning one on turns the others off, across both tabs.
    for (int i = 0; i < 5; ++i)
    {
        auto& entry = pageButtons[i];
        buttonLookAndFeels[i] = std::make_unique<ButtonLookAndFeel>();
        entry.button = std::make_unique<MVTextButton> (entry.text);
        auto& button = *entry.button;
        addAndMakeVisible (button);
        button.setClickingTogglesState (true);
        button.setRadioGroupId (1);
        button.setIcon (entry.icon);
        button.setLookAndFeel (buttonLookAndFeels[i].get());
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff36444a));
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff808080));
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffffff));

        // The loop captures the page's address, because the table entry is gone once the
        // constructor returns.
        auto* page = &entry.page;
        button.onClick = [this, page] { showPage (*page); };
    }

    presetButton->setToggleState (true, juce::dontSendNotification);
    // The Manage tab starts on, so only the preset and IR buttons show, with the preset page.
    softwareButton->setVisible (false);
    firmwareButton->setVisible (false);
    helpButton->setVisible (false);

    for (auto* label : { &capacityTitle, &capacityText })
    {
        addAndMakeVisible (*label);
        label->setFont (juce::Font (ConstVar::getInstance()->smallFontSize));
        label->setEditable (false);
        label->setColour (juce::Label::textColourId, juce::Colour (0xff757576));
        label->setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    }

    capacityTitle.setText (TRANS ("Capacity"), juce::dontSendNotification);
    capacityTitle.setJustificationType (juce::Justification::centred);
    capacityText.setJustificationType (juce::Justification::centredRight);

    addAndMakeVisible (capacityBar);
    capacityBar.setRange (0.0, 1.0, 0.0);
    capacityBar.setSliderStyle (juce::Slider::LinearHorizontal);
    capacityBar.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The bar only shows capacity: it takes no clicks and its thumb is transparent.
    capacityBar.setInterceptsMouseClicks (false, true);
    capacityBar.setColour (juce::Slider::thumbColourId, juce::Colour (0x00000000));
    capacityBar.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff050505));
    capacityBar.setColour (juce::Slider::trackColourId, palette::accent);

    addAndMakeVisible (presetView);
    // The disk page and the pages below start hidden until showPage picks them.
    addChildComponent (diskView);

    // Both callbacks hold this view; the destructor clears them before the disk page member is
    // destroyed.
    diskView.capacityCallback = [this] (juce::int64 freeBytes, juce::int64 totalBytes) { showCapacity (freeBytes, totalBytes); };
    diskView.loadedCallback = [this] { presetDataLoaded(); };

    addChildComponent (helpView);
    addChildComponent (softwareView);
    addChildComponent (firmwareView);
}

MVManageView::~MVManageView()
{
    // Every button lets go of its look-and-feel before the buttons and the look-and-feel members
    // are destroyed.
    for (auto* button : { manageTab.get(), settingTab.get() })
        button->setLookAndFeel (nullptr);

    for (auto* button : { presetButton.get(), irButton.get(), softwareButton.get(), firmwareButton.get(), helpButton.get() })
        button->setLookAndFeel (nullptr);

    manageTab.reset();
    settingTab.reset();
    presetButton.reset();
    irButton.reset();
    softwareButton.reset();
    firmwareButton.reset();
    helpButton.reset();

    diskView.loadedCallback = nullptr;
    diskView.capacityCallback = nullptr;
}

//==============================================================================
void MVManageView::presetDataLoaded()
{
    // Until an owner sets onLoaded, the disk page's load signal is ignored and no preset files are
    // loaded.
    if (onLoaded == nullptr)
        return;

    // Preset files are loaded after the disk page's data, and the rows are refreshed before the
    // owner is told.
    PresetModel::getInstance()->loadPresetFiles();
    presetView.refreshPresetRows();
    onLoaded();
}

void MVManageView::showPage (juce::Component& page)
{
    // Exactly one of the five pages stays visible; a component that is none of them would hide all
    // five.
    for (auto* p : std::initializer_list<juce::Component*> { &presetView, &diskView, &softwareView, &firmwareView, &helpView })
        p->setVisible (p == &page);
}

void MVManageView::manageClicked()
{
    // Each time the Manage tab is chosen, this side opens on the preset page with its button
    // turned on.
    showPage (presetView);
    presetButton->setVisible (true);
    presetButton->setToggleState (true, juce::dontSendNotification);
    irButton->setVisible (true);
    softwareButton->setVisible (false);
    firmwareButton->setVisible (false);
    helpButton->setVisible (false);
}

void MVManageView::settingClicked()
{
    // The Setting side likewise always opens on the software page.
    showPage (softwareView);
    presetButton->setVisible (false);
    irButton->setVisible (false);
    softwareButton->setVisible (true);
    softwareButton->setToggleState (true, juce::dontSendNotification);
    firmwareButton->setVisible (true);
    helpButton->setVisible (true);
}

void MVManageView::handleCommandMessage (int commandId)
{
    // Either import command makes the disk page read its IR list again.
    if (commandId == PageCommands::presetsImported || commandId == PageCommands::presetImportedIntoRow)
        diskView.updateIRListContent();
}

//==============================================================================
juce::String MVManageView::formatCapacity (juce::int64 freeBytes, juce::int64 totalBytes)
{
    // Bytes become GiB at 2^30 bytes each. With a total of 8589934592 bytes and 2147483648 free,
    // used is 6 and total 8, shown as 6G/8G.
    const auto gib = [] (juce::int64 bytes) { return (double) bytes * std::pow (2.0, -30.0); };
    const auto total = gib (totalBytes);

    // A zero or negative total shows 0G/0G.
    if (totalBytes <= 0)
        return "0G/0G";

    // Used is kept within 0 and the total, so a free figure above the total shows 0G used.
    const auto used = juce::jlimit (0.0, total, total - gib (freeBytes));

    const auto shortest = [] (double value)
    {
        // Rounded to hundredths, then %.6g drops trailing zeros: 7.456 shows as 7.46, 8.0 as 8 and
        // 2.5 as 2.5.
        const auto hundredths = std::round (value * 100.0) / 100.0;
        char text[32];
        std::snprintf (text, sizeof (text), "%.6g", hundredths);
        return juce::String (text);
    };

    return shortest (used) + "G/" + shortest (total) + "G";
}

double MVManageView::capacityFraction (juce::int64 freeBytes, juce::int64 totalBytes)
{
    if (totalBytes <= 0)
        return 0.0;

    // The fraction of the total in use, kept within 0 and 1: 6 GiB used of 8 gives 0.75. A total
    // of zero or below gives 0 above.
    const auto used = (double) totalBytes - (double) freeBytes;
    return juce::jlimit (0.0, 1.0, used / (double) totalBytes);
}

void MVManageView::showCapacity (juce::int64 freeBytes, juce::int64 totalBytes)
{
    // No notification: the bar and the text are only displays.
    capacityText.setText (formatCapacity (freeBytes, totalBytes), juce::dontSendNotification);
    capacityBar.setValue (capacityFraction (freeBytes, totalBytes), juce::dontSendNotification);
}

//==============================================================================
void MVManageView::resized()
{
    const auto w = getWidth(), h = getHeight();

    // The two tabs' buttons share places: preset and software take the first slot, IR and firmware
    // the second, and only one tab's set is visible at a time.
    manageTab->setBounds (228, 5, 92, 42);
    settingTab->setBounds (325, 5, 92, 42);
    presetButton->setBounds (10, 80, 180, 44);
    softwareButton->setBounds (10, 80, 180, 44);
    irButton->setBounds (10, 134, 180, 44);
    firmwareButton->setBounds (10, 134, 180, 44);
    helpButton->setBounds (10, 188, 180, 44);
    helpView.setBounds (200, 60, 770, 580);
    softwareView.setBounds (200, 60, 770, 580);
    firmwareView.setBounds (200, 60, 770, 600);
    // The capacity items keep their distance from the bottom edge as the window grows taller.
    capacityBar.setBounds (20, h - 60, 160, 20);
    capacityTitle.setBounds (0, h - 50, 80, 40);
    capacityText.setBounds (80, h - 50, 120, 40);
    // The preset and disk pages take all the room right of the 200-pixel side bar and below the
    // 60-pixel header; the other pages keep a fixed size.
    presetView.setBounds (200, 60, w - 200, h - 60);
    diskView.setBounds (200, 60, w - 200, h - 60);
}

void MVManageView::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    // dh is how much taller the window is than the 660 design, and the pedal card with everything
    // under it moves down by that much. At 700 high dh is 40, so the card starts at y 346.
    const auto dh = h - 660;

    g.setColour (juce::Colour (0xff212d33));
    g.fillRect (0, 0, w, 60);
    // The side bar starts at y 62, so a two-pixel gap separates it from the header.
    g.fillRect (0, 62, 200, h - 62);

    g.drawImage (AMBER_IMAGE (appLogoColour), juce::Rectangle<float> (27.0f, 10.0f, 101.0f, 36.0f));

    g.setColour (palette::rule);
    g.fillRoundedRectangle (juce::Rectangle<float> (30.0f, (float) (306 + dh), 140.0f, 189.0f), 5.0f);

    g.drawImage (AMBER_IMAGE (pedalPicture), juce::Rectangle<float> (59.0f, (float) (320 + dh), 80.0f, 117.0f));
    g.drawImage (AMBER_IMAGE (deviceWordmark), juce::Rectangle<float> (50.0f, (float) (447 + dh), 102.0f, 12.0f));

    g.setColour (juce::Colour (0xb2ffffff));
    g.setFont (juce::Font (14.0f));
    g.drawText (versionText, juce::Rectangle<int> (30, 462 + dh, 140, 30), juce::Justification::centred, true);

    g.drawImage (AMBER_IMAGE (linkIcon), juce::Rectangle<float> (50.0f, (float) (510 + dh), 25.0f, 25.0f));

    g.setColour (palette::accent);
    g.setFont (juce::Font (ConstVar::getInstance()->mediumFontSize));
    g.drawText (TRANS ("Connect"), juce::Rectangle<int> (80, 510 + dh, 90, 30), juce::Justification::centredLeft, true);

    g.drawImage (AMBER_IMAGE (makerLogo), juce::Rectangle<float> ((float) (w - 130), 18.0f, 110.0f, 22.0f));

    // The update check fills the versions list on its own thread: only its locked queries are read.
    auto* versions = VersionsManager::getInstance();
    // The marks are set during paint, so they follow the update check from one repaint to the
    // next.
    softwareButton->showNewMark = versions->isNewSoftware();
    firmwareButton->showNewMark = versions->isNewFirmware();

    // One red dot, near the Setting tab's right edge, shows when either software or firmware is
    // new.
    if (softwareButton->showNewMark || firmwareButton->showNewMark)
    {
        g.setColour (juce::Colour (0xffde4545));
        g.fillEllipse (410.0f, 20.0f, 8.0f, 8.0f);
    }
}
