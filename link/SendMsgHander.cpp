#include "link/SendMsgHander.h"

#include "link/CPackTrans.h"
#include "link/DirectControlMessages.h"
#include "link/LinkClock.h"
#include "link/LinkSingletons.h"
#include "link/MIDIManager.h"
#include "link/MVMIDIDeviceManager.h"
#include "link/PacketFraming.h"

#include <cstdio>

SendMsgThread::SendMsgThread()
    : juce::Thread ({})
{
}

SendMsgThread::~SendMsgThread()
{
    stopTimer();
}

void SendMsgThread::run()
{
    getLinkClock().startTimer (*this, 10);
}

void SendMsgThread::timerCallback()
{
    if (auto* packets = CPackTrans::getInstanceWithoutCreating())
        packets->pump();
}

//==============================================================================
std::atomic<SendMsgHander*> SendMsgHander::instance { nullptr };

SendMsgHander::SendMsgHander()
{
    sendThread.startThread();
}

SendMsgHander::~SendMsgHander()
{
    // The thread only starts the timer and ends; it is waited for so that it cannot start the
    // timer after it has been stopped here.
    sendThread.stopThread (2000);

    auto* self = this;
    instance.compare_exchange_strong (self, nullptr);

    sendThread.stopTimer();
}

SendMsgHander* SendMsgHander::getInstance()
{
    return getOrCreateLinkSingleton (instance, []
    {
        return new SendMsgHander();
    });
}

SendMsgHander* SendMsgHander::getInstanceWithoutCreating() noexcept
{
    return instance.load();
}

void SendMsgHander::requestFirmwareVersion()
{
    PackRequest request;
    request.command = 0x11;
    request.payload.addArray ({ (juce::uint8) 0x02, (juce::uint8) 0x20, (juce::uint8) 0x00, (juce::uint8) 0x00 });
    CPackTrans::getInstance()->appendRequest (std::move (request));
}

namespace
{
    // Requests that open, close or send through the ports belong to the message thread: made
    // on another one (a listener reacting to a pedal message on the MIDI input thread), they
    // are posted, so that an input port is never closed from inside its own delivery. Posted
    // requests keep their order, and one that arrives after shutdown finds no sender and ends.
    template <typename Request>
    bool postUnlessOnMessageThread (Request request)
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            return false;

        juce::MessageManager::callAsync ([request]
        {
            if (auto* sender = SendMsgHander::getInstanceWithoutCreating())
                request (*sender);
        });

        return true;
    }
}

void SendMsgHander::requestDisconnect()
{
    if (postUnlessOnMessageThread ([] (SendMsgHander& s) { s.requestDisconnect(); }))
        return;

    MVMIDIDeviceManager::getInstance();
    MIDIManager::getInstance()->fsm.requestDisconnect();
}

void SendMsgHander::enterUpdateMode()
{
    if (postUnlessOnMessageThread ([] (SendMsgHander& s) { s.enterUpdateMode(); }))
        return;

    auto* manager = MIDIManager::getInstance();

    manager->sendGated (DirectControlMessages::enterUpdateCommand1());

    const auto jump = DirectControlMessages::enterUpdateCommand2();
    std::printf ("ADDR_SYS_SOFTWARE_JUMP:%s\n", DirectControlMessages::describeAfterStart (jump).toRawUTF8());
    std::fflush (stdout);

    manager->sendGated (jump);
}

void SendMsgHander::sendRawMessage (const juce::uint8* bytes, int length)
{
    if (bytes == nullptr || length < 0)
        return;

    const auto block = PacketFraming::wrapSysEx (bytes, length);
    MIDIManager::getInstance()->sendGated (juce::MidiMessage (block.getData(), (int) block.getSize(), 0.0));
}
