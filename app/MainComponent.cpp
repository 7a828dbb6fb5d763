#include "app/MainComponent.h"

#include "app/StartupSteps.h"
#include "core/AppConstants.h"
#include "core/ConstVar.h"
#include "core/LanguageStep.h"
#include "irs/LoadDisk.h"
#include "link/DirectControlMessages.h"
#include "link/FirmwareManager.h"
#include "link/LinkClock.h"
#include "link/MIDIManager.h"
#include "link/MVMIDIDeviceManager.h"
#include "maintenance/DeviceBackup.h"
#include "maintenance/FirmwareUpdate.h"
#include "maintenance/MaintenanceFolders.h"
#include "maintenance/UpdateCheckRunner.h"
#include "maintenance/VersionsManager.h"
#include "maintenance/WebProgressWindow.h"
#include "stores/DiskModel.h"
#include "ui/SettingsChoice.h"
#include "ui/StoreProgressWindow.h"

MainComponent::MainComponent (DiskSessionMaker makeDiskSession)
{
    // The connected view, with the firmware-update engine (and so the whole link), exists
    // already; the engine must hear the pedal before this component does.
    appProperties = createAppProperties();
    defaultLookAndFeel.installAsDefault();
    runStartupSettingsSteps();

    addAndMakeVisible (disconnectedView);
    addAndMakeVisible (connectedView);

    manageView = std::make_unique<MVManageView>();
    addAndMakeVisible (*manageView);
    manageView->onLoaded = [this] { loadedHandler(); };

    updateChecks = std::make_unique<UpdateCheckRunner>();
    startUpdateCheck = [this] { updateChecks->startCheck (manageView.get(), 4098); };

    volumeWatcher = std::make_unique<PedalVolumeWatcher> (*this, &manageView->diskView);
    diskSession = makeDiskSession (*volumeWatcher);

    auto* hub = FirmwareManager::getInstance();
    hub->uiListeners.add (this);
    MVMIDIDeviceManager::getInstance()->interfaceListeners.add (hub);

    showScreens (true, false, false);
    connectedView.updateButton.setVisible (false);
    connectedView.progressSlider.setVisible (false);
    setSize (970, 660);
}

MainComponent::~MainComponent()
{
    if (auto* hub = FirmwareManager::getInstanceWithoutCreating())
        hub->uiListeners.remove (this);

    for (auto id : { storageTimerId, versionTimerId, volumeTimerId, handshakeTimerId })
        stopTimerThroughClock (id);

    // No disk event may reach a half-destroyed page, and no update check may call it.
    diskSession.reset();
    volumeWatcher.reset();
    updateChecks.reset();
    manageView.reset();
    appProperties.reset();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

//==============================================================================
void MainComponent::startTimerThroughClock (int timerId)
{
    getLinkClock().startMultiTimer (*this, timerId, timerPeriodMilliseconds);
}

void MainComponent::stopTimerThroughClock (int timerId)
{
    getLinkClock().stopMultiTimer (*this, timerId);
}

void MainComponent::sendStorageModeRequest (int value)
{
    if (auto* midi = MIDIManager::getInstanceWithoutCreating())
        midi->sendStorageModeRequest (value);
}

void MainComponent::showScreens (bool disconnected, bool connected, bool main)
{
    disconnectedView.setVisible (disconnected);
    connectedView.setVisible (connected);
    manageView->setVisible (main);
}

//==============================================================================
void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff30414a));

    for (auto* screen : std::initializer_list<juce::Component*> { manageView.get(), &disconnectedView, &connectedView })
        screen->setBounds (getLocalBounds());
}

void MainComponent::timerCallback (int timerId)
{
    switch (timerId)
    {
        case versionTimerId:
            if (requestTicks < 6)
            {
                ++requestTicks;
                MIDIManager::getInstance()->sendDirect (DirectControlMessages::firmwareVersionPoll());
            }
            else
            {
                requestTicks = 0;
                stopTimerThroughClock (versionTimerId);
            }
            break;

        case storageTimerId:
            if (requestTicks < 7)
            {
                sendStorageModeRequest (requestTicks == 3 ? 0 : 1);
                ++requestTicks;
            }
            else
            {
                requestTicks = 0;
                stopTimerThroughClock (storageTimerId);
                MIDIManager::getInstance()->fsm.requestDisconnect();
            }
            break;

        case volumeTimerId:
            volumeTick();
            break;

        case handshakeTimerId:
            if (handshakeTicks >= 4)
            {
                handshakeTicks = 0;
                stopTimerThroughClock (handshakeTimerId);
                MIDIManager::getInstance()->fsm.requestDisconnect();
            }
            else
            {
                ++handshakeTicks;
                MIDIManager::getInstance()->sendDeviceState();
            }
            break;

        default:
            break;
    }
}

//==============================================================================
void MainComponent::deviceConnected()
{
    if (quitting)
        return;

    handshakeTicks = 0;
    startTimerThroughClock (handshakeTimerId);
}

void MainComponent::deviceState (int state, bool)
{
    // The MIDI input thread: everything happens on the message thread, in posting order.
    juce::Component::SafePointer<MainComponent> safe (this);
    juce::MessageManager::callAsync ([safe, state]
    {
        if (safe != nullptr)
            safe->handleDeviceState (state);
    });
}

void MainComponent::handleDeviceState (int state)
{
    if (quitting)
        return;

    stopTimerThroughClock (handshakeTimerId);
    requestTicks = 0;

    if (state == 1)
    {
        startTimerThroughClock (versionTimerId);
    }
    else if (state == 0)
    {
        showScreens (false, true, false);
        const auto chosen = FirmwareManager::getInstance()->getFirmwarePath().isNotEmpty();
        connectedView.postCommandMessage (chosen ? ConnectedView::startChosenUpdateCommand
                                                 : ConnectedView::offerUpdateCommand);
    }
}

void MainComponent::firmwareVersion (juce::String text)
{
    juce::Component::SafePointer<MainComponent> safe (this);
    juce::MessageManager::callAsync ([safe, text]
    {
        if (safe != nullptr)
            safe->handleFirmwareVersion (text);
    });
}

void MainComponent::handleFirmwareVersion (const juce::String& text)
{
    if (quitting)
        return;

    VersionsManager::getInstance()->setDeviceFirmwareText (text);
    manageView->versionText = text;
    manageView->firmwareView.currentFirmwareText = text;
    manageView->repaint();

    stopTimerThroughClock (versionTimerId);

    if (DiskModel::getInstance()->volumePresent)
        return;

    requestTicks = 0;
    startTimerThroughClock (storageTimerId);
}

void MainComponent::deviceDisconnected()
{
    // The conversation of this connection ends here: its timers must not run into the next
    // one. The volume timer belongs to the volume, not to the MIDI connection.
    for (auto id : { handshakeTimerId, versionTimerId, storageTimerId })
        stopTimerThroughClock (id);

    connectedView.leaveUpdateMode();

    if (ConstVar::getInstance()->findDeviceVolume())
        return;

    requestTicks = 0;
    connectedView.progressSlider.setVisible (false);
    connectedView.updateButton.setVisible (true);
    showScreens (true, false, false);
}

//==============================================================================
void MainComponent::pedalVolumeAppeared()
{
    if (quitting)
        return;

    volumeTicks = 0;
    stopTimerThroughClock (storageTimerId);
    startTimerThroughClock (volumeTimerId);
}

void MainComponent::pedalVolumeDisappeared()
{
    manageView->setVisible (false);
    connectedView.setVisible (false);
    disconnectedView.setVisible (true);
}

void MainComponent::volumeTick()
{
    // One load at a time: a volume back during an import or a load's retries waits for that
    // window to close, without counting against its ticks.
    if (quitting || StoreProgressWindow::getNumOpen() > 0)
        return;

    // A restore cut while it swapped the pedal's folders (the program ended, the power went)
    // is finished or rolled back before the pedal's files are looked for and read.
    DeviceBackup::finishInterruptedRestore (MaintenanceFolders::getRestoreMarkerFile());

    if (ConstVar::getInstance()->findDeviceVolume())
    {
        startLoad();
        stopTimerThroughClock (volumeTimerId);
        return;
    }

    if (volumeTicks < 10)
        ++volumeTicks;
    else
        stopTimerThroughClock (volumeTimerId);
}

void MainComponent::startLoad()
{
    manageView->setVisible (false);
    manageView->manageTab->setToggleState (true, juce::sendNotification);
    connectedView.setVisible (true);
    connectedView.updateButton.setVisible (false);
    disconnectedView.setVisible (false);

    auto& irPage = manageView->diskView;
    irPage.loadRetryCount = 0;

    auto* load = new LoadDisk (irPage, StoreProgressWindow::makeLook (TRANS ("Loading...")));
    irPage.currentLoad = load;
    load->launchThread (juce::Thread::Priority::normal);

    manageView->firmwareView.updateBackupTime();
}

void MainComponent::loadedHandler()
{
    // A load that ends after the quit was asked for opens nothing and checks nothing: the
    // loop is about to end.
    if (quitting)
        return;

    showScreens (false, false, true);

    if (appProperties->getUserSettings()->getIntValue (SETTINGS_KEY_DISK_TIPS) != 1)
    {
        ConstVar::getInstance()->getMVAlertWindow (TRANS ("Warning"),
            TRANS ("After completing the preset information and IR file changes, please manually restart the device (Quorvel) to refresh and synchronize with the software."),
            { TRANS ("OK") },
            [] (int, bool dontShowAgain)
            {
                // The alert may outlive this component: it opens the settings itself.
                if (! dontShowAgain)
                    return;

                const auto properties = createAppProperties();
                properties->getUserSettings()->setValue (SETTINGS_KEY_DISK_TIPS, 1);
                saveSettingsChoice (*properties);
            },
            true);
    }

    if (startUpdateCheck)
        startUpdateCheck();
}

void MainComponent::prepareToQuit()
{
    quitting = true;

    for (auto id : { storageTimerId, versionTimerId, volumeTimerId, handshakeTimerId })
        stopTimerThroughClock (id);

    connectedView.abandonUpdate();

    if (auto* hub = FirmwareManager::getInstanceWithoutCreating())
        hub->updateRunning = false;

    // The factory data's version request and download only fetch a copy onto this computer:
    // they stop at once rather than hold the quit for as long as the server takes.
    WebProgressWindow::stopAll();

    // A load that waits for the volume's folders, or for IRs in an empty folder, stops waiting:
    // the quit is held until its window has gone.
    if (auto* load = manageView->diskView.currentLoad.load())
    {
        load->retryAllowed = false;
        load->signalThreadShouldExit();
        load->notify();
    }
}
