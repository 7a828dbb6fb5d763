/*
 * Produces one preview on a worker thread: a cached preview WAV is handed over at once, otherwise
 * the IR file is decoded into it. Every result reaches the page through posted calls holding a
 * SafePointer, so a page deleted meanwhile receives nothing.
 */
#include "irs/HrirToWavThread.h"

#include "irs/MVDiskView.h"

HrirToWavThread::HrirToWavThread (int rowToPreview, const IRInfo& entryToPreview, int requestNumber, MVDiskView& page)
    : juce::Thread ({}),
      row (rowToPreview),
      entry (entryToPreview),
      request (requestNumber),
      previewFile (DiskModel::getPreviewFile (entryToPreview)),
      owner (&page)
{
}

HrirToWavThread::~HrirToWavThread()
{
    // Waits without a time limit for run to end.
    stopThread (-1);
}

void HrirToWavThread::run()
{
    const auto post = [this] (std::function<void (MVDiskView&)> call)
    {
        // The SafePointer is copied into the call, which is dropped when the page is gone before
        // it runs.
        juce::MessageManager::callAsync ([page = owner, call = std::move (call)]
        {
            if (auto* p = page.getComponent())
                call (*p);
        });
    };

    // Copies let the posted calls run without touching this thread object, which may be deleted by
    // then.
    const auto r = row;
    const auto req = request;
    const auto e = entry;

    if (previewFile.existsAsFile())
    {
        post ([r, req, e] (MVDiskView& page) { page.previewDecoded (r, req, e); });
        return;
    }

    const juce::File irFile (entry.path);

    if (entry.path.isEmpty() || ! irFile.existsAsFile())
    {
        // Nothing to show; the page only learns that this request has ended.
        post ([req] (MVDiskView& page) { page.previewDropped (req); });
        return;
    }

    // decodeStarted and previewDecoded carry the same request number, so the page can pair them.
    post ([req] (MVDiskView& page) { page.decodeStarted (req); });
    DiskModel::decodePreview (irFile, previewFile);
    post ([r, req, e] (MVDiskView& page) { page.previewDecoded (r, req, e); });
}
