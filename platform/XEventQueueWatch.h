#pragma once

#include <juce_events/juce_events.h>

namespace platform
{

//==============================================================================
/**
    Keeps the windows' X events from waiting unread.

    JUCE reads its X events only when its connection's socket has data. An X round trip made
    outside that reading (a repaint's shared-memory check, a window's state or the focus asked
    for) also reads the events that arrive meanwhile, into Xlib's queue, and leaves the socket
    empty: those events then wait for the next data from the server. A close request from the
    window manager could wait until the user moved the pointer.

    While it exists, the watch looks at Xlib's queue a few times a second (no round trip) and,
    when events wait there, sends one of the program's windows an event of a type nothing
    handles, through the same connection: the socket then has data and JUCE reads everything
    queued before it. Events are never handled here, so nothing runs inside JUCE's own reading.

    Made on the message thread once JUCE has its display; deleted before JUCE shuts down.
*/
class XEventQueueWatch : private juce::Timer
{
public:
    XEventQueueWatch();
    ~XEventQueueWatch() override;

    /** How often Xlib's queue is looked at. */
    static constexpr int intervalMilliseconds = 50;

private:
    void timerCallback() override;

    unsigned long nudgeType = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XEventQueueWatch)
};

} // namespace platform
