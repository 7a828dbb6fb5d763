/*
 * Builds one list row around a single play cell and passes the cell's play, menu and seek events
 * on to the row's own callbacks, skipping any left empty.
 */
#include "irs/MVWavListBoxViewCell.h"

MVWavListBoxViewCell::MVWavListBoxViewCell (int row)
{
    playCell.row = row;
    addAndMakeVisible (playCell);

    playCell.onPlay = [this] (int r, bool play)   { if (onPlay) onPlay (r, play); };
    playCell.onMenuAction = [this] (int action)   { if (onMenuAction) onMenuAction (action); };
    playCell.onSeek = [this] (int seconds)        { if (onSeek) onSeek (seconds); };
}

MVWavListBoxViewCell::~MVWavListBoxViewCell() = default;

void MVWavListBoxViewCell::resized()
{
    playCell.setBounds (0, 0, getWidth(), 200);
}
