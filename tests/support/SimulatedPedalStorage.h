#pragma once

#include "support/PedalVolume.h"
#include "support/SimulatedPedal.h"

#include <atomic>
#include <memory>

/**
    Serves a pedal volume as the simulated pedal's storage: a storage-mode request with value 1
    presents the volume through the disk-event seam, one with value 0 withdraws it, and so does
    unplugging the pedal. The events
    arrive on the message thread, as the system reports mounts.
*/
class SimulatedPedalStorage
{
public:
    SimulatedPedalStorage (SimulatedPedal& pedal, const PedalVolume& volume, platform::DiskEventSession& session);
    ~SimulatedPedalStorage();

    /** Reports the volume as gone (later, on the message thread), as unplugging the pedal does. */
    void withdraw();

    /** True while the volume is presented (from the message thread's view). */
    bool isPresented() const   { return state->presented; }

private:
    struct State
    {
        std::atomic<bool> alive { true }, presented { false };
    };

    SimulatedPedal& pedal;
    const PedalVolume& volume;
    platform::DiskEventSession& session;
    std::shared_ptr<State> state = std::make_shared<State>();

    JUCE_DECLARE_NON_COPYABLE (SimulatedPedalStorage)
};
