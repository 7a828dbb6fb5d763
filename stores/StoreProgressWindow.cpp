/*
 * Runs work on a background thread behind a progress window and holds a StoreWorkGate::ScopedWork
 * from construction on, so store changes wait until the window is destroyed.
 */
#include "stores/StoreProgressWindow.h"

StoreProgressWindow::StoreProgressWindow (std::unique_ptr<juce::LookAndFeel> look)
    : juce::ThreadWithProgressWindow (" ", true, false, 10000),
      lookAndFeel (std::move (look)),
      storeWork (std::make_unique<StoreWorkGate::ScopedWork>())
{
    setStatusMessage (TRANS ("Please wait..."));

    if (lookAndFeel != nullptr)
        if (auto* window = getAlertWindow())
            window->setLookAndFeel (lookAndFeel.get());
}

StoreProgressWindow::~StoreProgressWindow()
{
    // storeWork is released only after this body, so the gate opens after stopThread has returned.
    stopThread (10000);

    if (auto* window = getAlertWindow())
        window->setLookAndFeel (nullptr);
}
