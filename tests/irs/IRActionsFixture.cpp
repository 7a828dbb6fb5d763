/*
 * Helpers behind the IR action tests: user files made in a temporary folder, an IR on the volume
 * that one preset uses, and calls that run the import planner and import worker to completion on
 * the calling thread. The planner calls share one scripted prompt, which takes its answers in
 * order from the answers queue and records each file it was asked about, so a test queues its
 * answers with answer() before it plans.
 */
#include "IRActionsFixture.h"

#include "support/RecordingIRPage.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

// Writes 4800 frames (0.1 s at 48 kHz) of noise. The first 50 samples are zero. After that the
// envelope 0.5·exp(-8i/4800) falls from about 0.46 at i = 50 to about 0.009 at i = 2400 and about
// 0.00017 at the last frame.
juce::File writeDecayWav (const juce::File& file, int seed)
{
    const int frames = 4800;
    juce::AudioBuffer<float> buffer (1, frames);
    juce::Random random (seed);

    for (int i = 0; i < frames; ++i)
        buffer.setSample (0, i, i < 50 ? 0.0f : 0.5f * std::exp (-8.0f * (float) i / (float) frames) * (random.nextFloat() * 2.0f - 1.0f));

    // JUCE's FileOutputStream appends to an existing file, so the old file is deleted first.
    file.deleteFile();
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::FileOutputStream (file), 48000.0, 1, 32, {}, 0));
    writer->writeFromAudioSampleBuffer (buffer, 0, frames);
    return file;
}

juce::File IRActionsTest::addIRUsedByPreset (const juce::String& name, int slot, int seed)
{
    const auto irFile = volume->addIR (name, 2, 0.3, seed);
    listVolumeIRs();
    // A zeroed bank of 200 records with only this slot filled. It replaces whatever bank the
    // volume held, so the slot must be below 200.
    PresetRecord records[200] = {};
    records[slot] = PedalVolume::makeRecord ("Uses" + name, irFile);
    volume->writeBank (records, false);
    EXPECT_TRUE (presets().loadPresetFiles());
    return irFile;
}

juce::File IRActionsTest::userWav (const juce::String& fileName, int seed) const
{
    return writeDecayWav (user.getFile().getChildFile (fileName), seed);
}

juce::File IRActionsTest::userIR (const juce::String& fileName, int seed) const
{
    const auto file = user.getFile().getChildFile (fileName);
    const auto image = PedalVolume::makeIRImage (1, 0.2, seed);
    file.replaceWithData (image.getData(), image.getSize());
    return file;
}

juce::File IRActionsTest::userCopyOf (const juce::File& irFile, const juce::String& fileName) const
{
    const auto file = user.getFile().getChildFile (fileName);
    irFile.copyFileTo (file);
    return file;
}

juce::File IRActionsTest::userFile (const juce::String& fileName, const juce::String& text) const
{
    const auto file = user.getFile().getChildFile (fileName);
    file.replaceWithText (text);
    return file;
}

juce::StringArray IRActionsTest::volumeNames() const
{
    juce::StringArray names;

    for (const auto& file : volume->getIRFolder().findChildFiles (juce::File::findFiles, false, "*"))
        names.add (file.getFileName());

    names.sort (true);
    return names;
}

IRConflictPrompt IRActionsTest::scriptedPrompt()
{
    // Answers synchronously from the front of the queue. With the queue empty, the assertion
    // returns from the prompt without replying.
    return [this] (const juce::File& conflicting, bool offerBox, std::function<void (bool, bool)> reply)
    {
        prompted.add (conflicting.getFileName());
        promptOffersBox.add (offerBox);
        ASSERT_FALSE (answers.empty()) << "unexpected prompt for " << conflicting.getFileName();
        const auto next = answers.front();
        answers.pop_front();
        reply (next.first, next.second);
    };
}

IRImportPlanResult IRActionsTest::planNew (const juce::Array<juce::File>& chosen)
{
    IRImportPlanResult result;
    bool done = false;
    // Done is checked right after the call, so a plan that waits on anything but the scripted
    // prompt fails here and returns a default result.
    IRImportPlanner::planNewIRs (chosen, scriptedPrompt(), [&] (IRImportPlanResult r) { result = std::move (r); done = true; });
    EXPECT_TRUE (done);
    return result;
}

IRImportPlanResult IRActionsTest::planRow (const juce::File& chosen, const juce::File& rowFile)
{
    IRImportPlanResult result;
    bool done = false;
    IRImportPlanner::planRowImport (chosen, rowFile, scriptedPrompt(), [&] (IRImportPlanResult r) { result = std::move (r); done = true; });
    EXPECT_TRUE (done);
    return result;
}

IRImportJob IRActionsTest::runImport (const IRImportPlanResult& result, int replaceIndex, const juce::String& rowPath)
{
    IRImportJob job;
    job.sources = result.plan.sources;
    job.destinations = result.plan.destinations;
    job.replacedFiles = result.plan.replaced;
    job.replaceIndex = replaceIndex;
    job.replacedRowPath = rowPath;
    // Runs the worker's copying on this thread, then the completion step with a page that records
    // what it is told. The job is returned so a test can read its outcome.
    ImportDisk::importFiles (job);

    RecordingIRPage page;
    ImportDisk::finishImport (job, page);
    return job;
}
