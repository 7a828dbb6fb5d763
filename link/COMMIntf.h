#pragma once

#include "link/COMMReciverListener.h"
#include "link/LinkListenerList.h"

/** A transport toward the pedal: sends framed bytes and tells its listeners what comes in. */
class COMMIntf
{
public:
    virtual ~COMMIntf() = default;

    /** Sends the bytes of one message (without F0 and F7); returns the length given. */
    virtual int send (const juce::uint8* bytes, int length) = 0;

    /** Told of every incoming message. */
    LinkListenerList<COMMReciverListener> commListeners;
};
