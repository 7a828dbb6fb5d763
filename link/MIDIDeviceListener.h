#pragma once

/** Receives the connection events of the state machine, on the thread that caused them. */
class MIDIDeviceListener
{
public:
    /** 0: ports opened; 1: ports closed (the pedal vanished, or a disconnect was requested
        while nothing was running); 2: a disconnect was requested while a send or an incoming
        message was being handled. */
    virtual void conectEvent (int event) = 0;

    virtual ~MIDIDeviceListener() = default;
};
