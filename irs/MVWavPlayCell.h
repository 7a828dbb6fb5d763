#pragma once

#include "ui/MVImageButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/**
    The content of one IR list row. An ordinary row shows its number, the IR's name, its length,
    its channels and the favourite heart; the preview row (ConstVar::selectedIRRow) shows the
    row-menu button, the name, the elapsed and total time around a position bar, and a
    play/pause button.

    It takes no clicks itself: the IR page hit-tests the preview row's controls and runs their
    actions.
*/
class MVWavPlayCell : public juce::Component
{
public:
    MVWavPlayCell();
    ~MVWavPlayCell() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    /** Fills the row: the length (0 for none), channels (1 mono, 2 stereo, -1 none), the name,
        and the heart from the favourites. */
    void setData (double lengthSeconds, int channels, const juce::String& name);

    /** Shows the filled or the outlined heart. */
    void setFavouriteImage (bool favourite);

    /** The row menu, in its several-rows form when several is true; shown without waiting. */
    juce::PopupMenu getPopupMenu (bool several);

    /** Opens the row menu (the menu button's action and the page's right click). */
    void showRowMenu (bool several);

    /** Opens the rename dialog for the row's IR, showing currentName. */
    void showIRNameWindow (const juce::String& currentName);

    /** Back to not playing: the play image, the bar at 0, "00:00". */
    void resetPlayback();

    //==============================================================================
    std::unique_ptr<MVImageButton> playButton;
    MVImageButton favouriteButton;
    MVImageButton moreButton;

    juce::String name;
    juce::String path;      ///< the row's IR file
    juce::String elapsedText { "00:00" };
    juce::String totalText;
    juce::Slider positionSlider;
    double lengthMs = 0.0;
    int row = 0;
    int channels = -1;
    bool isPlaying = false;

    std::function<void (int, bool)> onPlay;
    std::function<void (int)> onMenuAction;

    /** Renames the IR file at path; true when the IR now has the new name. */
    std::function<bool (const juce::String& path, const juce::String& newName)> onRename;
    std::function<void (int)> onSeek;

    /** How often the row menu was asked for, and in which form the last time. */
    int menuRequests = 0;
    bool lastMenuSeveral = false;

    //==============================================================================
    /** The row number as the list shows it: three digits at least. */
    static juce::String formatRowNumber (int row);

    /** Whole seconds as "mm:ss". */
    static juce::String formatTime (int seconds);

    /** A length in milliseconds as the row shows it, with "ms". */
    static juce::String formatLength (double milliseconds);

    /** The channel text of a row: "Stereo", nothing for none (-1), "Mono" otherwise. */
    static juce::String channelText (int channels);

private:
    void toggleFavourite();

    /** Whether the IR of this row is among the favourites, as the store holds them now. */
    bool isFavouriteRow() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MVWavPlayCell)
};
