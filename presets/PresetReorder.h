#pragma once

#include <juce_core/juce_core.h>

/**
    The display order change of a drag and drop in the preset tree.

    The rows moved keep their relative order and land, as one block, where the user dropped
    them: target is the display position before which they go (200: at the end), counted in
    the order as it was before the move.
*/
namespace PresetReorder
{
    /** The order after moving the rows at these display positions (ascending) to target.
        A target outside 0..size changes nothing. */
    juce::Array<int> moveRows (const juce::Array<int>& order, const juce::Array<int>& positions, int target);

    /** The display position a drop between rows means: the position of the shown row at that
        index, or one past the last shown row's position when the index is past the last row.
        shownPositions are the display positions of the rows shown, ascending. */
    int targetForInsertIndex (const juce::Array<int>& shownPositions, int insertIndex);
}
