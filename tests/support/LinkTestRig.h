#pragma once

#include "platform/InProcessMidiPorts.h"
#include "support/ManualLinkClock.h"

#include <functional>

/**
    The device link on in-process ports with a manual clock, built the way start-up builds it
    (hub, message handler, packet layer, state machine, command sender, then the
    device-connection manager with the hub as its listener) and torn down in shutdown order.

    Ticks and pump steps are driven by the test; the failure alert is recorded, not shown.
    The preset store's readiness flag is restored afterwards.
*/
class LinkTestRig
{
public:
    LinkTestRig();
    ~LinkTestRig();

    /** Builds the link. Called by the constructor unless told not to. */
    void startLink();

    /** Deletes the link's singletons in shutdown order (the newest first). */
    static void shutDownLink();

    /** Fires the state machine's tick the given number of times. */
    void tick (int times = 1);

    /** Runs the packet layer's pump the given number of times. */
    void pump (int times = 1);

    /** Runs the message loop until the condition holds (bounded, against hangs). */
    bool waitFor (const std::function<bool()>& condition);

    /** The state machine's current state. */
    int getState() const;

    platform::InProcessMidiPorts ports;
    ManualLinkClock clock;

    /** Titles of the failure alerts that would have been shown. */
    juce::StringArray alerts;

private:
    bool wasPresetStoreReady = false;
};
