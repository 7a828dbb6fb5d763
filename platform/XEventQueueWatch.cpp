// Compiled on its own with JUCE's X headers (JUCE_GUI_BASICS_INCLUDE_XHEADERS, set for this file
// alone in CMakeLists.txt): Xlib's macros must not reach any other file.
#include "platform/XEventQueueWatch.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace platform
{

namespace
{
    ::Display* programDisplay()
    {
        auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
        return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    }

    /** One of the program's own windows: an event sent to it with no event mask comes back
        to this connection. */
    ::Window anyProgramWindow()
    {
        for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
            if (auto* peer = juce::ComponentPeer::getPeer (i))
                if (auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle())
                    return window;

        return 0;
    }
}

XEventQueueWatch::XEventQueueWatch()
{
    if (auto* display = programDisplay())
    {
        juce::XWindowSystemUtilities::ScopedXLock xLock;
        nudgeType = juce::X11Symbols::getInstance()->xInternAtom (display, "AMBER_TRACE_EVENT_NUDGE", False);
    }

    if (nudgeType != 0)
        startTimer (intervalMilliseconds);
}

XEventQueueWatch::~XEventQueueWatch()
{
    stopTimer();
}

void XEventQueueWatch::timerCallback()
{
    auto* display = programDisplay();

    if (display == nullptr)
        return;

    auto& x = *juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock xLock;

    // QueuedAlready reads nothing and asks the server nothing.
    if (x.xEventsQueued (display, QueuedAlready) == 0)
        return;

    const auto window = anyProgramWindow();

    if (window == 0)
        return;

    // JUCE ignores a client message of a type it does not know.
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = (Atom) nudgeType;
    event.xclient.format = 32;
    x.xSendEvent (display, window, False, NoEventMask, &event);
    x.xFlush (display);
}

} // namespace platform
