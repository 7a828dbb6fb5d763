#pragma once

#include <juce_core/juce_core.h>

/** Receives what the packet layer makes of the pedal's messages. Bytes are valid only during
    the call. Implemented by the message handler. */
class MIDIReciverListener
{
public:
    virtual ~MIDIReciverListener() = default;

    /** A program-change message. */
    virtual void onProgramChange (const juce::uint8* bytes, int length) = 0;

    /** A control-change message. */
    virtual void onControlChange (const juce::uint8* bytes, int length) = 0;

    /** The payload of one complete reassembled message. */
    virtual void onPacket (const juce::uint8* bytes, int length) = 0;

    /** The pedal's answer to the register-form state read (complete, F0 to F7). */
    virtual void onStateReply (const juce::uint8* bytes, int length) = 0;

    /** A firmware-update message (complete, F0 to F7). */
    virtual void onRawSysEx (const juce::uint8* bytes, int length) = 0;

    /** After the last chunk of an outgoing message. */
    virtual void onProgress (int sent, int total) = 0;
};
