/*
 * Computes the new display order after a drag and drop, and the display position that a drop
 * between rows stands for.
 */
#include "presets/PresetReorder.h"

namespace PresetReorder
{
    juce::Array<int> moveRows (const juce::Array<int>& order, const juce::Array<int>& positions, int target)
    {
        if (positions.isEmpty() || ! juce::isPositiveAndNotGreaterThan (target, order.size()))
            return order;

        // Example: with order [a,b,c,d,e], positions {1,3} and target 4, moved is [b,d] and rest
        // is [a,c,e]; two rows were moved from before the target, so they go in at index 2, giving
        // [a,c,b,d,e].
        juce::Array<int> moved, rest;
        int movedBeforeTarget = 0;

        for (int position = 0; position < order.size(); ++position)
        {
            if (positions.contains (position))
            {
                moved.add (order[position]);

                if (position < target)
                    ++movedBeforeTarget;
            }
            else
            {
                rest.add (order[position]);
            }
        }

        // The target was counted with the moved rows still in place.
        rest.insertArray (target - movedBeforeTarget, moved.getRawDataPointer(), moved.size());
        return rest;
    }

    int targetForInsertIndex (const juce::Array<int>& shownPositions, int insertIndex)
    {
        if (shownPositions.isEmpty())
            return 0;

        if (insertIndex < shownPositions.size())
            return shownPositions[juce::jmax (0, insertIndex)];

        return shownPositions.getLast() + 1;
    }
}
