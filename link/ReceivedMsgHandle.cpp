/*
 * Turns what the packet layer delivers into DataListener calls. The single instance is created by
 * getInstance and added to CPackTrans's receivers. The destructor removes it inside a
 * ScopedPortChange, so any MIDI-thread attempt to take the message-thread lock gives up meanwhile.
 * onPacket copies the message and takes the message-thread lock through the gate. It then walks
 * the typed items, running each type's registered handler under handlerLock, and reports the
 * packet. The other callbacks pass straight to the listeners.
 */
#include "link/ReceivedMsgHandle.h"

#include "core/ConstVar.h"
#include "link/CPackTrans.h"
#include "link/LinkSingletons.h"
#include "link/MessageThreadLockGate.h"

#include <cstdio>

std::atomic<ReceivedMsgHandle*> ReceivedMsgHandle::instance { nullptr };

namespace
{
    // Example: bytes 0x01 0x20 give 0x2001.
    int readLittleEndian16 (const juce::uint8* bytes)
    {
        return bytes[0] | (bytes[1] << 8);
    }
}

ReceivedMsgHandle::ReceivedMsgHandle()
{
    const juce::SpinLock::ScopedLockType sl (handlerLock);
    handlers[0x2001] = onDeviceStateItem;
    handlers[0x2002] = onVersionItem;
    // 0x2002 and 0x200A share the same version handler.
    handlers[0x200A] = onVersionItem;
}

ReceivedMsgHandle::~ReceivedMsgHandle()
{
    {
        const MessageThreadLockGate::ScopedPortChange portChange;

        if (auto* packets = CPackTrans::getInstanceWithoutCreating())
            packets->receivers.remove (this);
    }

    auto* self = this;
    // Clears the pointer only if it still holds this object; any other value is left as it is.
    instance.compare_exchange_strong (self, nullptr);
}

ReceivedMsgHandle* ReceivedMsgHandle::getInstance()
{
    return getOrCreateLinkSingleton (instance, []
    {
        auto* created = new ReceivedMsgHandle();
        // The receiver is added at creation, before the pointer is published.
        CPackTrans::getInstance()->receivers.add (created);
        return created;
    });
}

ReceivedMsgHandle* ReceivedMsgHandle::getInstanceWithoutCreating() noexcept
{
    return instance.load();
}

//==============================================================================
void ReceivedMsgHandle::onPacket (const juce::uint8* bytes, int length)
{
    if (bytes == nullptr || length < 0)
        return;

    juce::HeapBlock<juce::uint8> messageCopy;
    // The parse reads this copy. At least one byte is allocated, so a zero length still gets a
    // block.
    messageCopy.malloc ((size_t) juce::jmax (1, length));

    if (length > 0)
        std::memcpy (messageCopy.get(), bytes, (size_t) length);

    // Not entered here; MessageThreadLockGate::enter takes it, and exit releases it after the
    // listeners run.
    const juce::MessageManager::Lock messageThreadLock;

    // The lock is refused while a port is being opened or closed; the message then goes, as
    // it would have a moment later with its port.
    if (! MessageThreadLockGate::enter (messageThreadLock))
        return;

    juce::Array<int> types;
    const auto* message = messageCopy.get();

    // Items follow each other with no gap; an item whose header or value would reach past the
    // end of the message ends the parse there.
    for (int position = 0; position + 4 <= length;)
    {
        const auto* item = message + position;
        const int type = readLittleEndian16 (item);
        // An item is a 2-byte type, a 2-byte length and then the value. Example: 01 20 02 00 xx xx
        // is type 0x2001 with two value bytes, and the next item starts 6 bytes later.
        const int itemLength = readLittleEndian16 (item + 2);

        // Logged and recorded before the bounds check, so an item cut off by the end of the
        // message still appears in types.
        std::printf ("type:%04X,len:%d\n", type, itemLength);
        types.add (type);

        // Only the value's reach is checked here; the loop condition already ensures the 4-byte
        // header fits.
        if (position + 4 + itemLength > length)
            break;

        {
            const juce::SpinLock::ScopedLockType sl (handlerLock);
            // A type with no registered handler is skipped silently, and its item is still stepped
            // over.
            const auto handler = handlers.find (type);

            if (handler != handlers.end())
                handler->second (item, itemLength, dataListeners);
        }

        position += itemLength + 4;
    }

    std::fflush (stdout);

    // Called even when the parse ended early, with every type seen, including a cut-off one.
    dataListeners.call ([length, &types] (DataListener& l) { l.packetReceived (length, -1, -2, types, 0); });

    MessageThreadLockGate::exit (messageThreadLock);
}

void ReceivedMsgHandle::onStateReply (const juce::uint8* bytes, int length)
{
    if (bytes == nullptr || length < 13)
        return;

    // Only a reply whose bytes 9 to 12 are 12 00 00 00 is reported.
    if (! (bytes[9] == 0x12 && bytes[10] == 0 && bytes[11] == 0 && bytes[12] == 0))
        return;

    // The state is byte 13 only for lengths 15 or 16; any other length reports 0.
    const int state = (length == 15 || length == 16) ? bytes[13] : 0;
    dataListeners.call ([state] (DataListener& l) { l.deviceState (state); });
}

void ReceivedMsgHandle::onRawSysEx (const juce::uint8* bytes, int length)
{
    // The bytes are handed on as they are, so listeners can rely on them only during the call.
    dataListeners.call ([bytes, length] (DataListener& l) { l.rawMessage (length, bytes, 0); });
}

void ReceivedMsgHandle::onProgress (int sent, int total)
{
    dataListeners.call ([sent, total] (DataListener& l) { l.sendProgress (sent, total); });
}

//==============================================================================
void ReceivedMsgHandle::onDeviceStateItem (const void* item, int itemLength, DataListeners& listeners)
{
    if (itemLength < 2)
        return;

    const auto* bytes = static_cast<const juce::uint8*> (item);
    // Reads value bytes 0-1, just after the 4-byte item header.
    auto state = readLittleEndian16 (bytes + 4);

    if (! ConstVar::getInstance()->presetStoreReady.load())
        state = 0;

    listeners.call ([state] (DataListener& l) { l.deviceState (state); });
}

void ReceivedMsgHandle::onVersionItem (const void* item, int itemLength, DataListeners& listeners)
{
    if (itemLength < 4)
        return;

    const auto* bytes = static_cast<const juce::uint8*> (item);

    for (int i = 0; i < 8; ++i)
        std::printf ("%02X  ", bytes[i]);

    std::printf ("\n");

    const auto text = makeVersionText (bytes + 4);
    listeners.call ([&text] (DataListener& l) { l.firmwareVersion (text); });
}

juce::String ReceivedMsgHandle::makeVersionText (const juce::uint8* value)
{
    // Example: value bytes 01 02 03 04 give "V 2.3.4"; 00 01 00 05 give "B 1.0.5".
    return juce::String (value[0] != 0 ? "V" : "B") + " "
             + juce::String ((int) value[1]) + "." + juce::String ((int) value[2]) + "." + juce::String ((int) value[3]);
}
