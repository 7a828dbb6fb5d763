/*
 * Relays the state machine's connection events to its interface listeners. Creating the instance
 * registers it with the state machine and starts the 100 ms tick that drives the search.
 */
#include "link/MVMIDIDeviceManager.h"

#include "link/LinkClock.h"
#include "link/LinkSingletons.h"
#include "link/MessageThreadLockGate.h"
#include "link/MIDIManager.h"

#include <cstdio>

std::atomic<MVMIDIDeviceManager*> MVMIDIDeviceManager::instance { nullptr };

MVMIDIDeviceManager::~MVMIDIDeviceManager()
{
    {
        // Removal waits until no other thread is calling this listener; getInstanceWithoutCreating
        // avoids recreating a manager already deleted.
        const MessageThreadLockGate::ScopedPortChange portChange;

        if (auto* manager = MIDIManager::getInstanceWithoutCreating())
            manager->fsm.deviceListeners.remove (this);
    }

    auto* self = this;
    instance.compare_exchange_strong (self, nullptr);
}

MVMIDIDeviceManager* MVMIDIDeviceManager::getInstance()
{
    return getOrCreateLinkSingleton (instance, []
    {
        auto* created = new MVMIDIDeviceManager();
        auto* manager = MIDIManager::getInstance();
        // Registered before the tick starts, so event 0 from the first found pedal reaches it.
        manager->fsm.deviceListeners.add (created);
        getLinkClock().startTimer (*manager, 100);
        return created;
    });
}

MVMIDIDeviceManager* MVMIDIDeviceManager::getInstanceWithoutCreating() noexcept
{
    return instance.load();
}

void MVMIDIDeviceManager::conectEvent (int event)
{
    std::printf ("conectevent event :%d\n", event);
    std::fflush (stdout);

    // Events other than 0, 1 and 2 are printed only.
    interfaceListeners.call ([event] (MIDIDeviceInterfaceListener& l)
    {
        switch (event)
        {
            case 0:  l.deviceConnected(); break;
            case 1:  l.deviceDisconnected(); break;
            case 2:  l.deviceDisconnectRequested(); break;
            default: break;
        }
    });
}
