#pragma once

#include "irs/MVWavPlayCell.h"

/**
    One row of the IR list: it holds the row's play cell and the callbacks through which the
    page learns what the user did on the row.
*/
class MVWavListBoxViewCell : public juce::Component
{
public:
    explicit MVWavListBoxViewCell (int row);
    ~MVWavListBoxViewCell() override;

    void paint (juce::Graphics&) override {}

    /** The play cell is 200 pixels high; the list shows its top. */
    void resized() override;

    MVWavPlayCell playCell;

    /** Loads the preview of a row. */
    std::function<void (int)> onPreview;

    /** Plays (true) or stops (false) the preview of a row. */
    std::function<void (int, bool)> onPlay;

    /** A row-menu action: 1 import into the row, 2 export, 3 delete. */
    std::function<void (int)> onMenuAction;

    /** Positions the preview, in whole seconds. */
    std::function<void (int)> onSeek;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MVWavListBoxViewCell)
};
