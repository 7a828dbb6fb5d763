#pragma once

#include "link/DataListener.h"
#include "link/LinkListenerList.h"
#include "link/MIDIDeviceInterfaceListener.h"
#include "link/SendMsgListener.h"
#include "link/UpdateUIListener.h"

#include <juce_events/juce_events.h>

#include <atomic>

/**
    The hub between the device link and the user interface. Toward the pedal it turns
    DataListener requests into SendMsgListener calls on the command sender; toward the user
    interface it turns the message handler's reports and the connection events into
    UpdateUIListener calls. Only the first state of a connection is passed on.

    Process-wide; its creation builds the message handler, the packet layer, the state machine
    and the command sender. Deleted at shutdown.
*/
class FirmwareManager : public juce::DeletedAtShutdown,
                        public DataListener,
                        public MIDIDeviceInterfaceListener
{
public:
    ~FirmwareManager() override;

    /** The instance, created (with the whole link) on first use. */
    static FirmwareManager* getInstance();

    /** The instance, or null when none exists. */
    static FirmwareManager* getInstanceWithoutCreating() noexcept;

    //==============================================================================
    void deviceConnected() override;
    void deviceDisconnected() override;
    void deviceDisconnectRequested() override;

    void deviceState (int state) override;
    void firmwareVersion (juce::String text) override;
    void requestFirmwareVersion() override;
    void requestDisconnect() override;
    void enterUpdateMode() override;
    void rawMessage (int length, const juce::uint8* bytes, int direction) override;
    void sendProgress (int sent, int total) override;

    //==============================================================================
    /** Remembers the firmware file the user chose, and that one was chosen. */
    void setFirmwarePath (const juce::String& path);

    /** Forgets the chosen firmware file (after an update has ended). */
    void clearFirmwarePath();

    /** The full path of the chosen firmware file; empty when none. */
    juce::String getFirmwarePath() const;

    //==============================================================================
    /** 0 at start; 1 connected; 2 once a state was passed on; 4 disconnected. */
    std::atomic<int> linkState { 0 };

    /** Set with the firmware path; travels as the second argument of deviceState. */
    std::atomic<bool> firmwareFileChosen { false };

    /** Set by the connected view once it has started a firmware update; cleared when the
        update has finished or the view has reported it failed. */
    std::atomic<bool> updateRunning { false };

    /** The command sender. */
    LinkListenerList<SendMsgListener> sendListeners;

    /** The main component and the firmware-update engine. */
    LinkListenerList<UpdateUIListener> uiListeners;

private:
    FirmwareManager() = default;

    juce::String firmwarePath;
    juce::CriticalSection firmwarePathLock;

    static std::atomic<FirmwareManager*> instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareManager)
};
