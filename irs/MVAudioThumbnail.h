#pragma once

#include "irs/PreviewTransport.h"
#include "ui/MVLinearSliderLookAndFeel.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

/**
    The waveform panel of the IR page: the loaded preview's waveform, its name, a red marker at
    the playing position, a scroll bar between a zoom-out and a zoom-in button, and an orange
    haze along the bottom. A click or drag positions the preview, releasing the mouse plays it,
    the wheel scrolls the visible time range.
*/
class MVAudioThumbnail : public juce::Component,
                         public juce::ScrollBar::Listener,
                         public juce::ChangeListener,
                         public juce::Timer
{
public:
    /** transportToUse is the page's player; it must outlive the view. */
    explicit MVAudioThumbnail (PreviewTransport& transportToUse);
    ~MVAudioThumbnail() override;

    //==============================================================================
    /** Shows a WAV file, whole; an empty File clears the view. The waveform is complete when
        this returns. */
    void setFile (const juce::File& file);

    /** The key a file's waveform is cached under: its path, modification time and size. */
    static juce::int64 getCacheKey (const juce::File& file);

    /** Shows the span from 0 s that this zoom leaves: the whole file at 0, a hundredth at 0.99
        and beyond, never less than a millisecond. */
    void setZoomFactor (double factor);

    /** The time in seconds at x pixels from the left, within the visible range; the start of
        the range for a view without width. */
    double xToTime (float x) const;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    //==============================================================================
    /** The full path of the file last given to setFile. */
    juce::String filePath;

    PreviewTransport& transport;
    std::unique_ptr<juce::AudioThumbnail> thumbnail;
    juce::DrawableRectangle positionMarker;

    /** The visible time range in seconds. */
    juce::Range<double> visibleRange;

    juce::ScrollBar scrollbar { false };
    juce::AudioThumbnailCache thumbnailCache { 5 };
    juce::AudioFormatManager formatManager;
    juce::ImageButton zoomOutButton, zoomInButton;

    /** 0 shows the whole file, 1 the closest view. */
    double zoomFactor = 0.0;

    std::unique_ptr<MVLinearSliderLookAndFeel> scrollbarLookAndFeel;

private:
    void fillThumbnail (const juce::File& file);
    void setVisibleRange (juce::Range<double> newRange);
    void updateMarker();
    double getTotalLength() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MVAudioThumbnail)
};
