// Real windows: run under Xvfb (the test command does). Skipped without a display.
// A window's X event that a round trip has read into Xlib's queue must still reach the window.

#include "platform/XEventQueueWatch.h"
#include "support/MessagePump.h"
#include "support/XEventNudge.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace
{
    struct ClosableWindow : public juce::Component
    {
        ClosableWindow()
        {
            setOpaque (true);
            setSize (300, 200);
            addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowHasCloseButton);
            setVisible (true);
        }

        void paint (juce::Graphics& g) override     { g.fillAll (juce::Colours::darkgrey); ++paints; }
        void userTriedToCloseWindow() override      { ++closeRequests; }

        unsigned long getXWindow() const
        {
            auto* peer = getPeer();
            return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
        }

        int paints = 0, closeRequests = 0;
    };
}

TEST (XEventQueueWatchTest, ACloseRequestThatARoundTripQueuedReachesTheWindow)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    ClosableWindow window;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.isShowing() && window.paints > 0; }));

    const platform::XEventQueueWatch watch;

    // Everything the window's showing brought (map, expose, focus) is read and handled, and
    // what it left to paint is painted and its completion read: after this the display sends
    // the program nothing unless the program asks.
    for (int turn = 0; turn < 3; ++turn)
    {
        window.getPeer()->performAnyPendingRepaintsNow();
        ASSERT_TRUE (nudgeXWindow (window.getXWindow()));
        pumpPendingMessages();
    }

    ASSERT_EQ (window.closeRequests, 0);

    // The request is on the program's socket; asking where the pointer is (a round trip on the
    // program's connection) reads it into Xlib's queue, and the socket is empty again.
    ASSERT_TRUE (askXWindowToClose (window.getXWindow()));
    juce::Desktop::getMousePosition();

    EXPECT_TRUE (pumpMessagesUntil ([&] { return window.closeRequests == 1; }))
        << "the close request waited in Xlib's queue";
}
