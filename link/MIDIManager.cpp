#include "link/MIDIManager.h"

#include "core/ConstVar.h"
#include "link/DirectControlMessages.h"
#include "link/LinkClock.h"
#include "link/LinkSingletons.h"

#include <cstdio>

std::atomic<MIDIManager*> MIDIManager::instance { nullptr };

MIDIManager::MIDIManager() = default;

MIDIManager::~MIDIManager()
{
    stopTimer();

    // The ports close (and the input stops, waiting for a delivery in progress) before the
    // instance pointer goes, so nothing the MIDI thread does can create a new manager.
    fsm.closeAllPorts();

    auto* self = this;
    instance.compare_exchange_strong (self, nullptr);
}

MIDIManager* MIDIManager::getInstance()
{
    return getOrCreateLinkSingleton (instance, []
    {
        // The shared constants are read on the MIDI thread; created first, they are deleted at
        // shutdown after the manager, whose deletion stops the input.
        ConstVar::getInstance();

        return new MIDIManager();
    });
}

MIDIManager* MIDIManager::getInstanceWithoutCreating() noexcept
{
    return instance.load();
}

void MIDIManager::timerCallback()
{
    fsm.fireEvent (MIDIUSBFsm::tick, nullptr);
}

void MIDIManager::sendDeviceState()
{
    getLinkClock().callAfterDelay (1000, []
    {
        if (auto* manager = MIDIManager::getInstanceWithoutCreating())
            manager->runStateQuery();
    });
}

void MIDIManager::runStateQuery()
{
    std::printf ("set isCanSendUserMsg:%d \n", 1);
    isCanSendUserMsg.store (true);

    const auto query1 = DirectControlMessages::stateQuery1();
    std::printf ("%s\n", DirectControlMessages::describeAfterStart (query1).toRawUTF8());
    sendDirect (query1);

    getLinkClock().pause (100);

    const auto query2 = DirectControlMessages::stateQuery2();
    std::printf ("ADDR_SYS_SOFTWARE_STATE:%s\n", DirectControlMessages::describeAfterStart (query2).toRawUTF8());
    std::fflush (stdout);
    sendDirect (query2);
}

void MIDIManager::sendDirect (const juce::MidiMessage& message)
{
    fsm.sendMessage (message);
}

bool MIDIManager::sendGated (const juce::MidiMessage& message)
{
    if (! isCanSendUserMsg.load())
        return false;

    fsm.sendMessage (message);
    return true;
}

bool MIDIManager::sendStorageModeRequest (int value)
{
    return sendGated (DirectControlMessages::storageModeRequest (value));
}
