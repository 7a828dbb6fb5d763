/*
 * Runs the device link against in-process MIDI ports for tests. The constructor clears any link
 * left behind, routes the platform's MIDI to the rig's ports and builds the link. The destructor
 * tears the link down and restores the port system and the preset store's readiness flag. Tests
 * step the link by hand with tick and pump.
 */
#include "support/LinkTestRig.h"

#include "core/ConstVar.h"
#include "link/CPackTrans.h"
#include "link/FirmwareManager.h"
#include "link/MIDIManager.h"
#include "link/MVMIDIDeviceManager.h"
#include "link/ReceivedMsgHandle.h"
#include "link/SendMsgHander.h"
#include "support/MessagePump.h"

LinkTestRig::LinkTestRig()
{
    // Singletons left by an earlier test are deleted before the ports go in, so the new link
    // starts from nothing.
    shutDownLink();
    platform::setMidiPortSystem (&ports);
    wasPresetStoreReady = ConstVar::getInstance()->presetStoreReady.load();
    startLink();
}

LinkTestRig::~LinkTestRig()
{
    // The link is gone while the rig's ports are still the installed port system.
    shutDownLink();
    platform::setMidiPortSystem (nullptr);
    ConstVar::getInstance()->presetStoreReady = wasPresetStoreReady;
    pumpPendingMessages();
}

void LinkTestRig::startLink()
{
    auto* hub = FirmwareManager::getInstance();
    MIDIManager::getInstance()->fsm.showOpenFailure = [this] (const juce::String& title) { alerts.add (title); };
    MVMIDIDeviceManager::getInstance()->interfaceListeners.add (hub);
}

void LinkTestRig::shutDownLink()
{
    delete MVMIDIDeviceManager::getInstanceWithoutCreating();
    delete SendMsgHander::getInstanceWithoutCreating();
    delete MIDIManager::getInstanceWithoutCreating();
    delete CPackTrans::getInstanceWithoutCreating();
    delete ReceivedMsgHandle::getInstanceWithoutCreating();
    delete FirmwareManager::getInstanceWithoutCreating();
}

void LinkTestRig::tick (int times)
{
    // Calls the timer callback directly, so the state machine steps only when the test asks.
    for (int i = 0; i < times; ++i)
        MIDIManager::getInstance()->timerCallback();
}

void LinkTestRig::pump (int times)
{
    for (int i = 0; i < times; ++i)
        CPackTrans::getInstance()->pump();
}

bool LinkTestRig::waitFor (const std::function<bool()>& condition)
{
    return pumpMessagesUntil (condition);
}

int LinkTestRig::getState() const
{
    return MIDIManager::getInstance()->fsm.getState();
}
