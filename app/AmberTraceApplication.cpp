#include "app/AmberTraceApplication.h"

#include "core/AppProperties.h"
#include "platform/DesktopSession.h"
#include "ui/FileChooserSeam.h"
#include "ui/StoreProgressWindow.h"

AmberTraceApplication::AmberTraceApplication()
    : makeDiskSession ([] (platform::DiskEventSession::Listener& listener)
                       { return platform::DiskEventSession::createSystemSession (listener); }),
      endLoop ([] { juce::JUCEApplicationBase::quit(); })
{
}

AmberTraceApplication::~AmberTraceApplication() = default;

bool AmberTraceApplication::moreThanOneInstanceAllowed()
{
    // JUCE's own lock on Linux is one file for every user; the entry point takes a lock per
    // user before the application starts.
    return true;
}

void AmberTraceApplication::initialise (const juce::String&)
{
    // Before the window shows: a signal sent once the window is there must quit the way the
    // close button does, never end the loop directly nor kill the process.
    if (routesQuitSignals)
        platform::routeQuitSignals ([this] { systemRequestedQuit(); });

    mainWindow = std::make_unique<MainWindow> (getApplicationName() + " V" + getApplicationVersion(), makeDiskSession);
}

void AmberTraceApplication::systemRequestedQuit()
{
    if (quitting)
        return;

    quitting = true;

    if (mainWindow != nullptr && mainWindow->mainComponent != nullptr)
        mainWindow->mainComponent->prepareToQuit();

    // Held while a progress window runs; then the pedal is told and the loop ends.
    StoreProgressWindow::callWhenNoneOpen ([this]
    {
        MainComponent::sendStorageModeRequest (0);

        if (endLoop)
            endLoop();
    });
}

void AmberTraceApplication::shutdown()
{
    if (routesQuitSignals)
        platform::stopRoutingQuitSignals();
    FileChooserSeam::closeOpenChoosers();
    mainWindow.reset();
    AppProperties::closeSharedStore();
}

//==============================================================================
AmberTraceApplication::MainWindow::MainWindow (const juce::String& name, MainComponent::DiskSessionMaker makeDiskSession)
    : juce::DocumentWindow (name,
                            juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::allButtons)
{
    setUsingNativeTitleBar (true);

    mainComponent = std::make_unique<MainComponent> (std::move (makeDiskSession));
    setContentNonOwned (mainComponent.get(), true);

    setResizable (true, false);
    setResizeLimits (970, 700, 10000, 10000);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
}

AmberTraceApplication::MainWindow::~MainWindow()
{
    clearContentComponent();
    mainComponent.reset();
}

void AmberTraceApplication::MainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}
