/*
 * Relays between the device link and the user interface. Requests become SendMsgListener calls,
 * while reports and connection events become UpdateUIListener calls. deviceState passes only when
 * linkState was not already 2, and connecting or disconnecting moves it off 2 again. The chosen
 * firmware path sits behind its own lock, with an atomic flag so that deviceState can read it
 * without the lock.
 */
#include "link/FirmwareManager.h"

#include "core/ConstVar.h"
#include "link/LinkSingletons.h"
#include "link/MessageThreadLockGate.h"
#include "link/MVMIDIDeviceManager.h"
#include "link/ReceivedMsgHandle.h"
#include "link/SendMsgHander.h"

std::atomic<FirmwareManager*> FirmwareManager::instance { nullptr };

FirmwareManager::~FirmwareManager()
{
    {
        const MessageThreadLockGate::ScopedPortChange portChange;

        if (auto* handler = ReceivedMsgHandle::getInstanceWithoutCreating())
            handler->dataListeners.remove (this);

        if (auto* devices = MVMIDIDeviceManager::getInstanceWithoutCreating())
            devices->interfaceListeners.remove (this);
    }

    auto* self = this;
    // Clears the shared pointer only if it still names this object.
    instance.compare_exchange_strong (self, nullptr);
}

FirmwareManager* FirmwareManager::getInstance()
{
    return getOrCreateLinkSingleton (instance, []
    {
        // The shared constants outlive the link: created before it, they are deleted after it.
        ConstVar::getInstance();

        auto* created = new FirmwareManager();
        ReceivedMsgHandle::getInstance()->dataListeners.add (created);

        // The command sender is attached only when this call is the one that creates it; an
        // existing sender is not added here.
        if (SendMsgHander::getInstanceWithoutCreating() == nullptr)
            created->sendListeners.add (SendMsgHander::getInstance());

        return created;
    });
}

FirmwareManager* FirmwareManager::getInstanceWithoutCreating() noexcept
{
    return instance.load();
}

//==============================================================================
void FirmwareManager::deviceConnected()
{
    // Moving off 2 lets the new connection's first deviceState through.
    linkState.store (1);
    uiListeners.call ([] (UpdateUIListener& l) { l.deviceConnected(); });
}

void FirmwareManager::deviceDisconnected()
{
    // Moving off 2 also means a state report arriving after disconnection is passed on.
    linkState.store (4);
    uiListeners.call ([] (UpdateUIListener& l) { l.deviceDisconnected(); });
}

void FirmwareManager::deviceDisconnectRequested()
{
    uiListeners.call ([] (UpdateUIListener& l) { l.deviceDisconnectRequested(); });
}

void FirmwareManager::deviceState (int state)
{
    // Both state queries are answered, and the item and register replies travel by different
    // roads; only the first report of a connection may pass.
    if (linkState.exchange (2) == 2)
        return;

    // Read once, so every UI listener is given the same value.
    const bool chosen = firmwareFileChosen.load();
    uiListeners.call ([state, chosen] (UpdateUIListener& l) { l.deviceState (state, chosen); });
}

void FirmwareManager::firmwareVersion (juce::String text)
{
    uiListeners.call ([&text] (UpdateUIListener& l) { l.firmwareVersion (text); });
}

void FirmwareManager::requestFirmwareVersion()
{
    sendListeners.call ([] (SendMsgListener& l) { l.requestFirmwareVersion(); });
}

void FirmwareManager::requestDisconnect()
{
    sendListeners.call ([] (SendMsgListener& l) { l.requestDisconnect(); });
}

void FirmwareManager::enterUpdateMode()
{
    sendListeners.call ([] (SendMsgListener& l) { l.enterUpdateMode(); });
    // Every sender gets enterUpdateMode before any sender gets requestDisconnect.
    sendListeners.call ([] (SendMsgListener& l) { l.requestDisconnect(); });
}

void FirmwareManager::rawMessage (int length, const juce::uint8* bytes, int direction)
{
    // Direction 1 goes out through the senders and 0 goes to the interface; any other value is
    // dropped.
    if (direction == 1)
        sendListeners.call ([bytes, length] (SendMsgListener& l) { l.sendRawMessage (bytes, length); });
    else if (direction == 0)
        uiListeners.call ([bytes, length] (UpdateUIListener& l) { l.updateMessage (length, bytes); });
}

void FirmwareManager::sendProgress (int, int)
{
}

//==============================================================================
void FirmwareManager::setFirmwarePath (const juce::String& path)
{
    const juce::ScopedLock sl (firmwarePathLock);
    firmwarePath = path;
    // Path and flag change under the same lock, so a caller holding it sees them agree; an empty
    // path still sets the flag.
    firmwareFileChosen.store (true);
}

void FirmwareManager::clearFirmwarePath()
{
    const juce::ScopedLock sl (firmwarePathLock);
    firmwarePath = {};
    firmwareFileChosen.store (false);
}

juce::String FirmwareManager::getFirmwarePath() const
{
    const juce::ScopedLock sl (firmwarePathLock);
    return firmwarePath;
}
