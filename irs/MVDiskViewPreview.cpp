// The IR page's preview: decoding a selected IR into its preview WAV, loading it into the
// player and the waveform view, playing it and following it in the row.

#include "irs/MVDiskView.h"

#include "core/ConstVar.h"

#include <cmath>

//==============================================================================
void MVDiskView::onPreview (int row)
{
    IRInfo entry;

    // The row's IR is taken here, on the message thread: the decode never reads the list.
    if (! DiskModel::getInstance()->getIR (row, entry))
        return;

    finishDecodes (false);

    ++pendingDecodes;
    auto thread = std::make_unique<HrirToWavThread> (row, entry, ++previewRequests, *this);
    thread->startThread();
    decodeThreads.push_back (std::move (thread));
}

void MVDiskView::finishDecodes (bool waitForRunning)
{
    for (auto it = decodeThreads.begin(); it != decodeThreads.end();)
    {
        if (waitForRunning)
            (*it)->waitForThreadToExit (-1);

        if ((*it)->isThreadRunning())
            ++it;
        else
            it = decodeThreads.erase (it);
    }
}

void MVDiskView::decodeStarted (int request)
{
    decodingRequests.addIfNotAlreadyThere (request);
    spinner.setVisible (true);
}

void MVDiskView::requestEnded (int request)
{
    pendingDecodes = juce::jmax (0, pendingDecodes - 1);
    decodingRequests.removeFirstMatchingValue (request);
}

void MVDiskView::previewDropped (int request)
{
    requestEnded (request);

    if (decodingRequests.isEmpty())
        spinner.setVisible (false);
}

void MVDiskView::previewDecoded (int row, int request, const IRInfo& entry)
{
    // The last selection wins: a load that a later one superseded, or whose row has since come
    // to hold another IR (a search, a sort or a change of the list in between), is dropped.
    IRInfo now;
    const auto stillThere = DiskModel::getInstance()->getIR (row, now) && now.path == entry.path && now.id == entry.id;

    if (request != previewRequests || ! stillThere)
    {
        previewDropped (request);
        return;
    }

    requestEnded (request);
    loadPreview (row);

    // Another decode still running keeps the page covered.
    if (! decodingRequests.isEmpty())
        spinner.setVisible (true);
}

//==============================================================================
void MVDiskView::loadPreview (int row)
{
    auto* constants = ConstVar::getInstance();
    auto* disk = DiskModel::getInstance();
    transportSource.stop();

    IRInfo entry;

    if (! disk->getIR (row, entry))
    {
        waveformView.setFile ({});

        {
            const juce::ScopedLock sl (disk->irListLock);
            constants->selectedIRRow = -1;
        }

        constants->playingIRRow = -1;
        listBox.repaint();

        const auto visibleRows = listBox.getViewport()->getViewHeight() / juce::jmax (1, listBox.getRowHeight());

        for (int u = 0; u < visibleRows; ++u)
        {
            if (auto* cell = getCellForRow (u))
            {
                cell->playCell.row = u;
                cell->playCell.setData (0.0, -1, {});
            }
        }

        return;
    }

    listBox.repaintRow (constants->selectedIRRow);
    listBox.repaintRow (row);

    {
        const juce::ScopedLock sl (disk->irListLock);
        constants->selectedIRRow = row;
    }

    if (auto* cell = getCellForRow (row))
    {
        cell->playCell.row = row;

        if (entry.lengthSeconds > 0.0f)
            cell->playCell.setData (entry.lengthSeconds, entry.channels, juce::File (entry.path).getFileNameWithoutExtension());
        else
            cell->playCell.setData (0.0, -1, {});
    }

    loadWaveform (row);

    const auto rowToReset = constants->playingIRRow != -1 ? constants->playingIRRow : row;

    if (auto* cell = getCellForRow (rowToReset))
    {
        cell->playCell.resetPlayback();
        constants->playingIRRow = -1;
        stopTimer (0);
    }

    constants->playingIRRow = row;

    deviceManager->initialise (0, 2, nullptr, true, {}, nullptr);

    transportSource.stop();
    transportSource.setSource (nullptr);
    readerSource.reset();

    if (auto* reader = formatManager.createReaderFor (DiskModel::getPreviewFile (entry)))
    {
        readerSource = std::make_unique<juce::AudioFormatReaderSource> (reader, true);
        transportSource.setSource (readerSource.get(), 0, nullptr, reader->sampleRate);
    }

    if (transportSource.getSampleRate() > 0.0)
        transportSource.setPosition (0.0);

    transportSource.stop();
    spinner.setVisible (false);
}

void MVDiskView::loadWaveform (int row)
{
    IRInfo entry;

    if (DiskModel::getInstance()->getIR (row, entry) && entry.path.isNotEmpty() && juce::File (entry.path).existsAsFile())
        waveformView.setFile (DiskModel::getPreviewFile (entry));
}

//==============================================================================
void MVDiskView::onPlay (int row, bool play, MVWavListBoxViewCell* cell)
{
    ConstVar::getInstance()->playingIRRow = row;

    if (transportSource.getSampleRate() > 0.0)
        transportSource.setPosition (0.0);

    // Only an open output device pulls the sound: without one the transport would stay
    // "playing" for ever, and every later stop would wait for a device that never answers.
    if (play && deviceManager->getCurrentAudioDevice() == nullptr)
        play = false;

    if (play)
    {
        transportSource.start();
        startTimer (0, 200);
        return;
    }

    transportSource.stop();
    stopTimer (0);

    if (cell != nullptr)
    {
        cell->playCell.resetPlayback();
        cell->repaint();
    }
}

void MVDiskView::onSeek (int seconds)
{
    const auto rate = transportSource.getSampleRate();

    if (rate > 0.0)
        transportSource.setNextReadPosition ((juce::int64) (rate * seconds));
}

void MVDiskView::timerCallback (int timerID)
{
    if (timerID != 0)
        return;

    auto* constants = ConstVar::getInstance();
    auto* cell = constants->playingIRRow != -1 ? getCellForRow (constants->playingIRRow) : nullptr;

    if (cell == nullptr)
        return;

    if (transportSource.isPlaying())
    {
        const auto s = (int) std::ceil (transportSource.getPositionSeconds());
        cell->playCell.elapsedText = MVWavPlayCell::formatTime (s);
        cell->playCell.positionSlider.setValue ((double) s, juce::dontSendNotification);
        cell->playCell.repaint();
        return;
    }

    cell->playCell.resetPlayback();
    constants->playingIRRow = -1;
    stopTimer (0);
}
