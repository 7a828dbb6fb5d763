#pragma once

#include "app/ConnectedView.h"
#include "app/DisconnectedView.h"
#include "app/MVManageView.h"
#include "app/PedalVolumeWatcher.h"
#include "core/AppProperties.h"
#include "link/UpdateUIListener.h"
#include "platform/DiskEvents.h"
#include "ui/DefaultLookAndFeel.h"

#include <functional>
#include <memory>

class UpdateCheckRunner;

/**
    The main window's content: the three screens, the application look-and-feel and the
    conversation that turns a freshly found pedal into a loaded main page (state handshake,
    version poll, storage requests, the wait for the volume, the load).

    It follows the pedal through the hub (UpdateUIListener) and its volume through the disk
    events. Timers go through the link clock. Everything that changes timers, counters or
    components runs on the message thread; the MIDI thread's calls only post.
*/
class MainComponent : public juce::Component,
                      public UpdateUIListener,
                      public juce::MultiTimer,
                      public PedalVolumeWatcher::Target
{
public:
    /** Makes the disk-event session that reports the pedal's volume to the listener. */
    using DiskSessionMaker = std::function<std::unique_ptr<platform::DiskEventSession> (platform::DiskEventSession::Listener&)>;

    /** Builds everything in start-up order; the link starts searching for the pedal here. */
    explicit MainComponent (DiskSessionMaker makeDiskSession);
    ~MainComponent() override;

    //==============================================================================
    enum TimerIds
    {
        storageTimerId = 1,
        versionTimerId = 2,
        volumeTimerId = 3,
        handshakeTimerId = 4
    };

    static constexpr int timerPeriodMilliseconds = 1000;

    /** Sends the storage-mode request, only once a state query has gone out this run. */
    static void sendStorageModeRequest (int value);

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override {}
    void timerCallback (int timerId) override;

    void deviceState (int state, bool firmwareFileChosen) override;
    void deviceConnected() override;
    void deviceDisconnected() override;
    void firmwareVersion (juce::String text) override;

    void pedalVolumeAppeared() override;
    void pedalVolumeDisappeared() override;

    /** Shows the main page after a load; the warning; starts the update check. */
    void loadedHandler();

    //==============================================================================
    /** Quitting: nothing new starts from here on (no connection step, no load, no warning,
        no update check); the firmware engine stops and leaves the link, a load that waits for
        the volume's folders or for its IRs stops waiting and ends. */
    void prepareToQuit();

    /** True once prepareToQuit() has run. */
    bool isQuitting() const noexcept                    { return quitting; }

    /** Starts the automatic update check after a load; tests replace it. */
    std::function<void()> startUpdateCheck;

    //==============================================================================
    DisconnectedView disconnectedView;
    ConnectedView connectedView;
    std::unique_ptr<MVManageView> manageView;

    int handshakeTicks = 0;
    int requestTicks = 0;
    int volumeTicks = 0;

private:
    void startTimerThroughClock (int timerId);
    void stopTimerThroughClock (int timerId);
    void handleDeviceState (int state);
    void handleFirmwareVersion (const juce::String& text);
    void volumeTick();
    void startLoad();
    void showScreens (bool disconnected, bool connected, bool main);

    DefaultLookAndFeel defaultLookAndFeel;
    std::unique_ptr<AppProperties> appProperties;
    std::unique_ptr<PedalVolumeWatcher> volumeWatcher;
    std::unique_ptr<platform::DiskEventSession> diskSession;
    std::unique_ptr<UpdateCheckRunner> updateChecks;
    bool quitting = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
