#pragma once

/** Connection events from the device-connection manager, on the message thread.
    Implemented by the hub. */
class MIDIDeviceInterfaceListener
{
public:
    virtual ~MIDIDeviceInterfaceListener() = default;

    /** The pedal's ports were opened. */
    virtual void deviceConnected() = 0;

    /** The ports were closed: the pedal vanished or a disconnect was requested. */
    virtual void deviceDisconnected() = 0;

    /** A disconnect was requested while traffic was being handled. */
    virtual void deviceDisconnectRequested() = 0;
};
