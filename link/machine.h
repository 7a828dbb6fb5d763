#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

/**
    A table-driven state machine: each cell (state, event) holds the state to enter and an
    action. Firing an event looks the cell up and changes the state under a spin lock, then
    runs the action on the calling thread with nothing held, so an action may fire further
    events (from the new state).
*/
class machine
{
public:
    /** An action gets the machine's owner and the event's data. */
    using Action = std::function<void (void*, void*)>;

    machine (int numStates, int numEvents, void* actionOwner);

    /** Writes one cell. Only while the machine is being built. */
    void addTransition (int fromState, int event, int nextState, Action action);

    /** Drives the machine. An event that the current state does not accept is dropped. */
    void fireEvent (int event, void* data);

    /** The current state. */
    int getState() const noexcept       { return state.load(); }

    const int numStates;
    const int numEvents;

private:
    struct Cell
    {
        int next = 0;
        Action action;
    };

    std::unique_ptr<Cell[]> table;
    std::atomic<int> state { 0 };
    juce::SpinLock lock;
    void* const owner;

    JUCE_DECLARE_NON_COPYABLE (machine)
};
