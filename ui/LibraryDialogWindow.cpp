#include "ui/LibraryDialogWindow.h"

#include "ui/DeviceCheck.h"

LibraryDialogWindow::LibraryDialogWindow (const juce::String& name, juce::Colour background, int requiredButtons)
    : juce::DocumentWindow (name, background, requiredButtons, true)
{
}

LibraryDialogWindow::~LibraryDialogWindow()
{
    // The content belongs to the subclass: take it out before the window's own destructor
    // looks for children left behind.
    clearContentComponent();
}

juce::Rectangle<int> LibraryDialogWindow::getCentredBounds()
{
    juce::Rectangle<int> area;

    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        area = display->userArea;

    return { area.getX() + (area.getWidth() - windowWidth) / 2,
             area.getY() + (area.getHeight() - windowHeight) / 2,
             windowWidth, windowHeight };
}

void LibraryDialogWindow::open (juce::Component& content, bool takeKeyboardFocus)
{
    setAlwaysOnTop (true);
    setUsingNativeTitleBar (false);
    setContentNonOwned (&content, false);
    setBounds (getCentredBounds());
    setResizable (false, false);
    setTitleBarHeight (0);
    setVisible (true);
    enterModalState (takeKeyboardFocus, nullptr, true);
}

void LibraryDialogWindow::closeButtonPressed()
{
    closeLater();
}

void LibraryDialogWindow::closeLater()
{
    // Deleting the window here would pull the clicked button out from under the code still
    // running in it.
    if (closing)
        return;

    closing = true;
    setVisible (false);

    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<LibraryDialogWindow> (this)]
    {
        delete safeThis.getComponent();
    });
}

bool LibraryDialogWindow::checkPedalOrClose()
{
    if (checkDeviceAndBank())
        return true;

    closeLater();
    return false;
}
