#include "support/SimulatedPedalStorage.h"

SimulatedPedalStorage::SimulatedPedalStorage (SimulatedPedal& p, const PedalVolume& v, platform::DiskEventSession& s)
    : pedal (p), volume (v), session (s)
{
    pedal.onStorageModeRequest = [this, state = state] (int value)   // set before the pedal is asked
    {
        // On the pedal's thread: the mount (or unmount) is reported later, on the message thread.
        juce::MessageManager::callAsync ([this, state, value]
        {
            if (! state->alive)
                return;

            const auto present = value != 0;

            if (present == state->presented)
                return;

            state->presented = present;

            if (present)
                volume.attach (session);
            else
                volume.detach (session);
        });
    };

    // Pulling the cable takes the volume with it.
    pedal.onUnplug = [this] { withdraw(); };
}

void SimulatedPedalStorage::withdraw()
{
    juce::MessageManager::callAsync ([this, state = state]
    {
        if (! state->alive || ! state->presented)
            return;

        state->presented = false;
        volume.detach (session);
    });
}

SimulatedPedalStorage::~SimulatedPedalStorage()
{
    // The hook stays with the pedal (its thread may be calling it); it only posts, and what it
    // posts runs on this thread and finds the storage gone.
    state->alive = false;
    pedal.onUnplug = nullptr;
}
