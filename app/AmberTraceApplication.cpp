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

    if (instanceLock != nullptr)
        instanceLock->listenForShowRequests ([this] { showWindowToTheUser(); });
}

void AmberTraceApplication::showWindowToTheUser()
{
    if (mainWindow == nullptr)
        return;

    mainWindow->setMinimised (false);
    mainWindow->toFront (true);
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
    if (instanceLock != nullptr)
        instanceLock->stopListening();
    FileChooserSeam::closeOpenChoosers();
    mainWindow.reset();
    AppProperties::closeSharedStore();
}

//==============================================================================
AmberTraceApplication::MainWindow::MainWindow (const juce::String& name, MainComponent::DiskSessionMaker makeDiskSession)
    : juce::DocumentWindow (name,
                            juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::allButtons,
                            false)
{
    // Set up off the desktop and put there once. On the desktop, each change of title bar or
    // resizability builds a new native window and maps it, hidden or not: the window manager
    // would show and activate windows that are gone a moment later, and activate the lasting one
    // late, over whatever came to the front meanwhile.
    setUsingNativeTitleBar (true);

    mainComponent = std::make_unique<MainComponent> (std::move (makeDiskSession));
    setContentNonOwned (mainComponent.get(), true);

    setResizable (true, false);
    setResizeLimits (minimumWidth, minimumHeight, maximumSize, maximumSize);
    centreWithSize (getWidth(), getHeight());
    addToDesktop();

    // A native window made afresh has no constrainer, and the window manager's size hints come
    // from it.
    if (auto* peer = getPeer())
        peer->setConstrainer (getConstrainer());

    setVisible (true);

    // The window manager tells the frame some time after the window shows.
    startTimer (50);
}

AmberTraceApplication::MainWindow::~MainWindow()
{
    stopTimer();
    clearContentComponent();
    mainComponent.reset();
}

juce::Rectangle<int> AmberTraceApplication::MainWindow::limitsForFrame (juce::BorderSize<int> frame)
{
    return { minimumWidth + frame.getLeftAndRight(), minimumHeight + frame.getTopAndBottom(),
             maximumSize + frame.getLeftAndRight(), maximumSize + frame.getTopAndBottom() };
}

void AmberTraceApplication::MainWindow::keepContentLimits()
{
    auto* peer = getPeer();

    if (peer == nullptr || ! isUsingNativeTitleBar())
        return;

    const auto frame = peer->getFrameSizeIfPresent();

    if (! frame || *frame == limitsFrame)
        return;

    limitsFrame = *frame;
    stopTimer();

    // Straight into the constrainer: setResizeLimits() would grow the content by the frame.
    // The window manager gets the new limits with the next configure event, which this move
    // to the same place brings.
    const auto limits = limitsForFrame (limitsFrame);
    getConstrainer()->setSizeLimits (limits.getX(), limits.getY(), limits.getWidth(), limits.getHeight());
    peer->setBounds (peer->getBounds(), peer->isFullScreen());
}

void AmberTraceApplication::MainWindow::moved()
{
    juce::DocumentWindow::moved();
    keepContentLimits();
}

void AmberTraceApplication::MainWindow::resized()
{
    juce::DocumentWindow::resized();
    keepContentLimits();
}

void AmberTraceApplication::MainWindow::timerCallback()
{
    keepContentLimits();

    // Without a window manager there is no frame to wait for.
    if (++framePolls >= 200)
        stopTimer();
}

void AmberTraceApplication::MainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}
