/*
 * Keeps a flat table with one cell for each (state, event) pair and drives it. addTransition fills
 * cells while the machine is built. fireEvent reads the cell for the current state, switches the
 * state under the spin lock and runs the action after releasing it.
 */
#include "link/machine.h"

machine::machine (int states, int events, void* actionOwner)
    : numStates (states),
      numEvents (events),
      table (new Cell[(size_t) (states * events)]),
      owner (actionOwner)
{
}

void machine::addTransition (int fromState, int event, int nextState, Action action)
{
    jassert (juce::isPositiveAndBelow (fromState, numStates) && juce::isPositiveAndBelow (event, numEvents));
    // Cells are stored row by row. Example: with 5 events, state 2 and event 3 give cell 13.
    auto& cell = table[(size_t) (fromState * numEvents + event)];
    cell.next = nextState;
    cell.action = std::move (action);
}

void machine::fireEvent (int event, void* data)
{
    Action* action = nullptr;

    {
        const juce::SpinLock::ScopedLockType sl (lock);

        if (! juce::isPositiveAndBelow (event, numEvents))
            return;

        auto& cell = table[(size_t) (state.load() * numEvents + event)];

        // A cell with no action means the event is not accepted; the state is left unchanged.
        if (! cell.action)
            return;

        // The state changes before the action runs, so events fired from the action start from the
        // new state.
        state.store (cell.next);
        action = &cell.action;
    }

    // The table is only written while the machine is built, so the cell outlives the call.
    (*action) (owner, data);
}
