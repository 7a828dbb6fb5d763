#pragma once

#include <juce_core/juce_core.h>

/** Receives the raw bytes of every incoming message (F0 to F7 for SysEx), on the MIDI input
    thread. Implemented by the packet layer. */
class COMMReciverListener
{
public:
    /** The bytes are valid only during the call. */
    virtual void onReceive (const juce::uint8* bytes, int length) = 0;

    virtual ~COMMReciverListener() = default;
};
