/*
 * Builds the self-deleting rename dialog: a DialogWindow that shows an IRRename panel it does not
 * own, under its own black title bar whose cross calls closeButtonPressed. The panel's onSave
 * passes the name to onRename, then calls closeLater. closeLater hides the window and deletes it
 * on a later message-loop turn, so the click handler that started the close can finish first. The
 * closing flag makes a second Save or close request do nothing.
 */
#include "ui/IRRenameWindow.h"

#include "resources/BinaryData.h"
#include "ui/SharedFonts.h"

// The false leaves the Escape key unbound from the close button; the true puts the window on the
// desktop straight away.
IRRenameWindow::IRRenameWindow (const juce::String& currentName)
    : juce::DialogWindow (juce::translate ("Rename"), juce::Colour (0x00000000), false, true, 1.0f),
      panel (currentName),
      titleBar (*this)
{
    setAlwaysOnTop (true);
    setUsingNativeTitleBar (false);
    setResizable (false, false);
    // No built-in title-bar buttons: the close cross lives in titleBar instead.
    setTitleBarButtonsRequired (0, false);
    setTitleBarHeight (40);

    juce::Component::addAndMakeVisible (titleBar);
    // Non-owned because the panel is a member that dies with the window; false keeps the window
    // from taking the panel's size.
    setContentNonOwned (&panel, false);

    panel.onSave = [this] (juce::String name)
    {
        // Once closing has started, a repeated Save is ignored, so onRename runs at most once.
        if (closing)
            return;

        if (onRename)
            onRename (name);

        // Runs after onRename, so the opener's handler still sees a live window.
        closeLater();
    };
}

IRRenameWindow::~IRRenameWindow()
{
    // The panel and the title bar are members: take them out before the window's own
    // destructor looks for children left behind.
    clearContentComponent();
    juce::Component::removeChildComponent (&titleBar);
}

IRRenameWindow* IRRenameWindow::show (const juce::String& currentName, std::function<void (juce::String)> onRenameToUse)
{
    auto* window = new IRRenameWindow (currentName);

    juce::Rectangle<int> area;

    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        area = display->userArea;

    // An empty area (no primary display) puts the window at (−250, −90); a 1920 × 1040 user area
    // at the origin gives (710, 430).
    window->setBounds ((int) ((float) area.getX() + (float) (area.getWidth() - 500) / 2.0f),
                       (int) ((float) area.getY() + (float) (area.getHeight() - 180) / 2.0f),
                       500, 180);
    window->setResizable (false, false);
    window->setUsingNativeTitleBar (false);
    window->setTitleBarTextCentred (false);
    // Overrides the 40-pixel title bar set in the constructor.
    window->setTitleBarHeight (30);
    window->onRename = std::move (onRenameToUse);
    // Takes keyboard focus, with no callback; the caller must not delete the returned window.
    window->enterModalState (true, nullptr, true);
    return window;
}

void IRRenameWindow::paint (juce::Graphics& g)
{
    juce::DocumentWindow::paint (g);
}

void IRRenameWindow::resized()
{
    juce::DialogWindow::resized();

    // Keeps at least 4 pixels below the band: a 180-pixel window keeps 30, a 20-pixel one gets 16.
    const auto t = isUsingNativeTitleBar() ? 0 : juce::jmin (getTitleBarHeight(), getHeight() - 4);
    titleBar.setBounds (0, 0, getWidth(), t);
}

void IRRenameWindow::closeButtonPressed()
{
    closeLater();
}

void IRRenameWindow::closeLater()
{
    // Save and the close cross call this from their own click handlers: deleting the window
    // there would pull the button out from under the code still running in it.
    if (closing)
        return;

    closing = true;
    setVisible (false);

    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<IRRenameWindow> (this)]
    {
        // If the window is already gone, the SafePointer yields null and nothing is deleted.
        delete safeThis.getComponent();
    });
}

//==============================================================================
IRRenameWindow::TitleBarComponent::TitleBarComponent (IRRenameWindow& ownerWindow)
    : owner (ownerWindow),
      closeButton (std::make_unique<juce::ImageButton> (juce::String()))
{
    const auto cross = AMBER_IMAGE (closeIcon);
    closeButton->setImages (true, true, true,
                            cross, 1.0f, juce::Colour (0x00000000),
                            cross, 0.8f, juce::Colour (0x00000000),
                            cross, 0.5f, juce::Colour (0x00000000));
    closeButton->onClick = [this] { owner.closeButtonPressed(); };
    addAndMakeVisible (*closeButton);
}

IRRenameWindow::TitleBarComponent::~TitleBarComponent() = default;

void IRRenameWindow::TitleBarComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
    g.setColour (juce::Colour (0xffffffff));
    g.setFont (sharedfonts::largeBold());
    g.drawText (juce::translate ("Rename"), 10, 0, getWidth() - 30, getHeight(), juce::Justification::centredLeft, true);
}

void IRRenameWindow::TitleBarComponent::resized()
{
    const auto W = getWidth();
    const auto H = getHeight();
    // Centres the 30 × 30 cross in the H × H square at the right: H = 40 gives (W − 35, 5).
    closeButton->setBounds (W - H + (H - 30) / 2, (H - 30) / 2, 30, 30);
}
