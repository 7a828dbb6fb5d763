/*
 * Runs the help tab. The constructor makes and styles three text buttons and the web link,
 * `resized` puts them at fixed pixels, and `paint` draws the icon, the separators, the labels, the
 * support address and the feedback paragraph. "Copy" puts the support address on the clipboard and
 * confirms it. "Factory Reset" checks the device volume and asks for confirmation. It then starts
 * the first factory-data download, or opens `FactoryVersionWindow` when local factory data exists.
 */
#include "maintenance/MVHelpView.h"

#include "core/ConstVar.h"
#include "maintenance/FactoryArchive.h"
#include "maintenance/FactoryVersionWindow.h"
#include "maintenance/MaintenanceFolders.h"
#include "maintenance/WebLinks.h"
#include "resources/BinaryData.h"
#include "ui/DeviceCheck.h"
#include "ui/Palette.h"
#include "ui/SharedFonts.h"

namespace
{
    // The same colours as the other maintenance pages: a translucent white background whether on
    // or off, grey text when off and white when on.
    void styleTextButton (MVTextButton& button, ButtonLookAndFeel& look)
    {
        button.setLookAndFeel (&look);
        button.setColour (juce::TextButton::buttonColourId, juce::Colour (0x33ffffff));
        button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x33ffffff));
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff808080));
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffffff));
    }
}

MVHelpView::MVHelpView()
    : makerLink (juce::translate ("Morvek >"), WebLinks::getWebSitePage ("/"))
{
    makerLink.setFont (sharedfonts::medium(), false, juce::Justification::centredLeft);
    makerLink.setColour (juce::HyperlinkButton::textColourId, palette::accent);
    addAndMakeVisible (makerLink);

    copyButton = std::make_unique<MVTextButton> (juce::translate ("Copy"));
    factoryResetButton = std::make_unique<MVTextButton> (juce::translate ("Factory Reset"));
    manualButton = std::make_unique<MVTextButton> (juce::translate ("Check the manual"));

    styleTextButton (*copyButton, copyLook);
    styleTextButton (*factoryResetButton, factoryResetLook);
    styleTextButton (*manualButton, manualLook);

    for (auto* b : { copyButton.get(), factoryResetButton.get(), manualButton.get() })
        addAndMakeVisible (b);

    copyButton->onClick = [this] { copyClicked(); };
    factoryResetButton->onClick = [this] { factoryResetClicked(); };
    // Opens support page 1 through `WebLinks`; no state of this page is used.
    manualButton->onClick = [] { WebLinks::openWebPage (WebLinks::getSupportPage (1)); };
}

MVHelpView::~MVHelpView()
{
    for (auto* b : { copyButton.get(), factoryResetButton.get(), manualButton.get() })
        b->setLookAndFeel (nullptr);

    // The look-and-feels are declared after these members and so would be destroyed before them.
    // The buttons are therefore detached and deleted here, while their look-and-feels still exist.
    copyButton.reset();
    factoryResetButton.reset();
    manualButton.reset();
}

juce::String MVHelpView::getSupportAddress()
{
    return juce::translate ("support@morvek.com");
}

//==============================================================================
void MVHelpView::resized()
{
    makerLink.setBounds (70, 20, 134, 30);
    manualButton->setBounds (128, 96, 220, 36);
    factoryResetButton->setBounds (128, 162, 220, 36);
    copyButton->setBounds (301, 266, 56, 36);
}

void MVHelpView::paint (juce::Graphics& g)
{
    g.drawImage (AMBER_IMAGE (globeIcon), juce::Rectangle<float> (18.0f, 20.0f, 30.0f, 30.0f));

    g.setColour (palette::panel);

    // One-pixel separators between the header, Help, Reset and after-sales sections.
    for (const auto y : { 81.0f, 147.0f, 213.0f })
        g.fillRect (juce::Rectangle<float> (20.0f, y, 710.0f, 1.0f));

    g.setColour (juce::Colour (0xfff2f2f2));
    g.setFont (sharedfonts::medium());
    g.drawText (juce::translate ("Help"), 20, 96, 80, 36, juce::Justification::centredLeft, true);
    g.drawText (juce::translate ("Reset"), 20, 162, 80, 36, juce::Justification::centredLeft, true);
    // Drawn on the copy button's row, so the button sits beside the address.
    g.drawText (getSupportAddress(), 20, 266, 730, 36, juce::Justification::centredLeft, true);

    juce::AttributedString paragraph;
    // The paragraph carries its own semi-transparent white and wraps by word inside its 730 by 100
    // box.
    paragraph.append (juce::translate ("Your opinion is our driving force for continuous progress, please leave your problems encountered in use or make valuable suggestions."),
                      sharedfonts::medium(), juce::Colour (0xb2ffffff));
    paragraph.setLineSpacing (3.0f);
    paragraph.setJustification (juce::Justification::centredLeft);
    paragraph.setWordWrap (juce::AttributedString::byWord);
    paragraph.draw (g, { 20.0f, 311.0f, 730.0f, 100.0f });

    g.setFont (sharedfonts::largeBold());
    g.drawText (juce::translate ("After-sales information"), 20, 228, 730, 30, juce::Justification::centredLeft, true);
}

//==============================================================================
void MVHelpView::copyClicked()
{
    // The alert takes no callback; it only confirms the copy.
    juce::SystemClipboard::copyTextToClipboard (getSupportAddress());
    ConstVar::getInstance()->getMVAlertWindow (juce::translate ("Copy"), juce::translate ("Copy success!"),
                                               { juce::translate ("OK") }, nullptr, false);
}

void MVHelpView::factoryResetClicked()
{
    if (! checkDeviceVolume())
        return;

    // The alert's callback runs after the user answers, when this page may already be deleted. The
    // `SafePointer` is then null and the reset is skipped.
    juce::Component::SafePointer<MVHelpView> page (this);
    ConstVar::getInstance()->getMVAlertWindow (juce::translate ("Factory Reset"),
                                               juce::translate ("Existing data will be overwritten. Confirm factory reset?"),
                                               { juce::translate ("Cancel"), juce::translate ("OK") },
                                               [page] (int button, bool)
                                               {
                                                   // Button 1, the second label (OK), confirms; Cancel
                                                   // and any other answer do nothing. `false` asks for
                                                   // the factory data rather than a backup.
                                                   if (button == 1 && page != nullptr)
                                                       page->deviceFactoryReset (false);
                                               },
                                               false);
}

void MVHelpView::deviceFactoryReset (bool)
{
    const auto factoryFolder = MaintenanceFolders::getFactoryDataFolder();

    // A local copy that a cut install left aside is the last data, should the download fail.
    FactoryArchive::recoverCutInstall (factoryFolder);

    // Tested after the recovery, so a restored copy counts as present. With no factory folder at
    // all, the full first download starts instead of the version check.
    if (! factoryFolder.isDirectory())
    {
        FactoryReset::startFirstDownload();
        return;
    }

    // In a progress window: nothing else starts while the reply is awaited.
    FactoryVersionWindow::start();
}
