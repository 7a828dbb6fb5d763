/*
 * Shows one WAV file's waveform over a time range that the zoom buttons, the scroll bar and the
 * mouse wheel move. setFile reads the file whole into memory, fills the thumbnail from it and
 * stores the result in a small cache keyed by path, time and size. visibleRange is shared by the
 * scroll bar, painting, xToTime and the marker, and setVisibleRange is the one place that changes
 * it and repaints. A 25 ms timer, started by setFile, and each mouse event move the red marker to
 * the transport's position. Clicks seek the transport and a release starts it.
 */
#include "irs/MVAudioThumbnail.h"

#include "resources/BinaryData.h"

#include <limits>

MVAudioThumbnail::MVAudioThumbnail (PreviewTransport& transportToUse)
    : transport (transportToUse),
      scrollbarLookAndFeel (std::make_unique<MVLinearSliderLookAndFeel>())
{
    addAndMakeVisible (scrollbar);
    // visibleRange is still the empty range at 0 here; setFile sets the real limits once a file's
    // length is known.
    scrollbar.setRangeLimits (visibleRange);
    scrollbar.setAutoHide (false);
    scrollbar.addListener (this);
    scrollbar.setLookAndFeel (scrollbarLookAndFeel.get());
    scrollbar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff5a4e37));

    positionMarker.setFill (juce::Colour (0xffff0000));
    addAndMakeVisible (positionMarker);

    formatManager.registerBasicFormats();
    // Four source samples go into each thumbnail sample; the thumbnail reads through formatManager
    // and thumbnailCache, which are declared after it.
    thumbnail = std::make_unique<juce::AudioThumbnail> (4, formatManager, thumbnailCache);
    thumbnail->addChangeListener (this);

    const auto setUpZoom = [this] (juce::ImageButton& button, const juce::Image& image, double step)
    {
        addAndMakeVisible (button);
        button.setImages (false, true, true,
                          image, 1.0f, juce::Colours::transparentBlack,
                          image, 0.8f, juce::Colours::transparentBlack,
                          image, 0.5f, juce::Colours::transparentBlack);
        // Each press moves the zoom by a tenth, clamped to 0..1, so ten presses go from the whole
        // file to the closest view.
        button.onClick = [this, step] { setZoomFactor (zoomFactor = juce::jlimit (0.0, 1.0, zoomFactor + step)); };
    };

    setUpZoom (zoomOutButton, AMBER_IMAGE (zoomOutIcon), -0.1);
    setUpZoom (zoomInButton, AMBER_IMAGE (zoomInIcon), 0.1);
}

MVAudioThumbnail::~MVAudioThumbnail()
{
    // The timer and both listeners go first so that no callback reaches a view being torn down.
    stopTimer();
    scrollbar.removeListener (this);
    thumbnail->removeChangeListener (this);
    // The thumbnail is released here because its cache and format manager, declared after it,
    // would otherwise be destroyed before it.
    thumbnail.reset();
    // The scroll bar drops its look before the look is deleted; JUCE expects no component to still
    // use a LookAndFeel when it goes.
    scrollbar.setLookAndFeel (nullptr);
    scrollbarLookAndFeel.reset();
}

//==============================================================================
double MVAudioThumbnail::getTotalLength() const
{
    const auto length = thumbnail->getTotalLength();
    // A cleared or empty thumbnail can report a negative or zero length; every caller then treats
    // the file as 0 s long.
    return length > 0.0 ? length : 0.0;
}

juce::int64 MVAudioThumbnail::getCacheKey (const juce::File& file)
{
    // A preview is rewritten in place when its IR is decoded again: the key follows the file's
    // time and size as well as its path, so a new IR under an old name never shows the old
    // waveform.
    return file.getFullPathName().hashCode64()
             ^ (file.getLastModificationTime().toMilliseconds() * 31)
             ^ (file.getSize() << 20);
}

void MVAudioThumbnail::fillThumbnail (const juce::File& file)
{
    // Clearing first means every early return below leaves an empty view, not the previous file's
    // waveform.
    thumbnail->clear();

    if (file == juce::File() || ! file.existsAsFile())
        return;

    const auto key = getCacheKey (file);

    // An unchanged file that was shown before comes back from the cache, which keeps five
    // thumbnails, without being read again.
    if (thumbnailCache.loadThumb (*thumbnail, key))
        return;

    // The whole preview is read once and the thumbnail filled from memory: reading it through
    // the thumbnail's own background source would take hundreds of small reads and slices.
    std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (file));

    // The AudioBuffer is sized in int frames, so longer files are refused; the negated comparison
    // also rejects a NaN sample rate.
    if (reader == nullptr || reader->numChannels == 0 || reader->lengthInSamples <= 0
         || reader->lengthInSamples > std::numeric_limits<int>::max() || ! (reader->sampleRate > 0.0))
        return;

    const auto frames = (int) reader->lengthInSamples;
    juce::AudioBuffer<float> samples ((int) reader->numChannels, frames);

    if (! reader->read (&samples, 0, frames, 0, true, true))
        return;

    // The thumbnail is reset to the file's channels, rate and frame count before the single block
    // fills it from frame 0.
    thumbnail->reset (samples.getNumChannels(), reader->sampleRate, frames);
    thumbnail->addBlock (0, samples, 0, frames);
    thumbnailCache.storeThumb (*thumbnail, key);
}

void MVAudioThumbnail::setFile (const juce::File& file)
{
    // A new file always starts fully zoomed out.
    zoomFactor = 0.0;
    filePath = file.getFullPathName();
    fillThumbnail (file);

    const auto length = getTotalLength();
    // The scroll bar's limits are set to 0..length before the range, so the range fits inside
    // them.
    scrollbar.setRangeLimits ({ 0.0, length });
    setVisibleRange ({ 0.0, length });
    startTimer (25);
}

void MVAudioThumbnail::setZoomFactor (double factor)
{
    const auto length = getTotalLength();

    if (length > 0.0)
    {
        // The span shrinks from 0 s: a 10 s file at 0.3 shows 0..7 s, and at 1.0 the factor is
        // clamped to 0.99 and shows 0..0.1 s. A 0.05 s file at 0.99 would give 0.0005 s and is
        // raised to 0.001 s.
        const auto span = juce::jmax (0.001, length * (1.0 - juce::jlimit (0.0, 0.99, factor)));
        setVisibleRange ({ 0.0, span });
    }
    else
    {
        // Without a file the range keeps its length and only returns to 0.
        setVisibleRange (visibleRange.movedToStartAt (0.0));
    }
}

void MVAudioThumbnail::setVisibleRange (juce::Range<double> newRange)
{
    visibleRange = newRange;
    scrollbar.setCurrentRange (visibleRange);
    updateMarker();
    repaint();
}

double MVAudioThumbnail::xToTime (float x) const
{
    if (getWidth() <= 0)
        return visibleRange.getStart();

    // At width 400 with a visible range of 2..6 s, x = 100 gives 100/400 * 4 + 2 = 3 s.
    return (double) x / (double) getWidth() * visibleRange.getLength() + visibleRange.getStart();
}

//==============================================================================
void MVAudioThumbnail::mouseDown (const juce::MouseEvent& e)
{
    mouseDrag (e);
}

void MVAudioThumbnail::mouseDrag (const juce::MouseEvent& e)
{
    // The transport is only moved when it reports a sample rate above 0; a drag left of the view
    // is clamped to 0 s.
    if (transport.getSampleRate() > 0.0)
        transport.setPosition (juce::jmax (0.0, xToTime ((float) e.x)));

    // The marker is updated even without a seek, so that pressing the mouse shows it.
    updateMarker();
}

void MVAudioThumbnail::mouseUp (const juce::MouseEvent&)
{
    transport.start();
}

void MVAudioThumbnail::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Only the wheel's direction counts: each event moves the scroll bar one step.
    if (wheel.deltaY != 0.0f)
        scrollbar.moveScrollbarInSteps (wheel.deltaY > 0.0f ? 1 : -1);
}

void MVAudioThumbnail::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    if (bar == &scrollbar)
        setVisibleRange (visibleRange.movedToStartAt (newRangeStart));
}

void MVAudioThumbnail::changeListenerCallback (juce::ChangeBroadcaster*)
{
    repaint();
}

void MVAudioThumbnail::timerCallback()
{
    updateMarker();
}

void MVAudioThumbnail::updateMarker()
{
    // The marker is visible only while the preview plays or a mouse button is held.
    positionMarker.setVisible (transport.isPlaying() || isMouseButtonDown());

    const auto position = transport.getPositionSeconds();
    const auto visibleLength = visibleRange.getLength();
    // With a visible range of 2..6 s, width 400 and position 3 s, x = 0.25 * 400 - 0.75 = 99.25,
    // so the 1.5 px wide marker is centred on pixel 100.
    const auto x = visibleLength > 0.0
                     ? (float) ((position - visibleRange.getStart()) / visibleLength * getWidth()) - 0.75f
                     : -0.75f;

    positionMarker.setRectangle ({ { x, (float) getHeight() * 0.1f },
                                   { x + 1.5f, (float) getHeight() * 0.1f },
                                   { x, (float) getHeight() * 0.7f } });
}

//==============================================================================
void MVAudioThumbnail::paint (juce::Graphics& g)
{
    // The name is drawn only while a file still exists at the stored path.
    if (filePath.isNotEmpty() && juce::File (filePath).exists())
    {
        g.setColour (juce::Colours::white);
        g.drawText (juce::File (filePath).getFileNameWithoutExtension(),
                    juce::Rectangle<float> (50.0f, (float) getHeight() - 30.0f, 400.0f, 20.0f),
                    juce::Justification::centredLeft, true);
    }

    g.setColour (juce::Colour (0x804cc7ff));

    if (getTotalLength() > 0.0)
        thumbnail->drawChannels (g, { 2, 2, juce::jmax (0, getWidth() - 4), juce::jmax (0, getHeight() - 34) },
                                 visibleRange.getStart(), visibleRange.getEnd(), 1.0f);

    // The haze is drawn last, over the bottom 100 px of the waveform.
    g.drawImage (AMBER_IMAGE (hazeBand), juce::Rectangle<float> (0.0f, (float) getHeight() - 100.0f, (float) getWidth(), 100.0f),
                 juce::RectanglePlacement::stretchToFit);
}

void MVAudioThumbnail::resized()
{
    // The scroll bar runs between the two zoom buttons, from width - 224 to width - 38.
    scrollbar.setBounds (getWidth() - 224, getHeight() - 30, 186, 15);
    zoomOutButton.setBounds (getWidth() - 250, getHeight() - 30, 17, 17);
    zoomInButton.setBounds (getWidth() - 31, getHeight() - 30, 17, 17);
    updateMarker();
}
