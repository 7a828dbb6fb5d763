#pragma once

#include "maintenance/UrlFetch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The road of "Factory Reset" after its confirmation: the factory data's version is asked of
    the version web service (off the message thread), compared as text with the local copy's
    "version.bin", and the archive is downloaded when the local copy is missing or older; then
    the restore from the factory data starts.
*/
namespace FactoryReset
{
    /** The archive's address on the file server of the settings. Message thread. */
    juce::String getArchiveAddress();

    /** The first download, into "AmberTrace.zip" beside the factory data folder (mode 0). */
    void startFirstDownload();

    /** After the version reply (body empty when the request failed): the last-data question,
        the restore from the local copy, or a refresh into "Duskwave.zip" (mode 1). */
    void continueWithVersionReply (const juce::String& body);

    /** "Whether to use the last data to restore factory Settings?": "OK" restores from the
        local copy, "Cancel" does nothing. */
    void askToUseLastData();
}

//==============================================================================
/**
    Asks the version web service for the factory data's version on a thread of its own and
    hands the reply's body (empty when it failed) to a function on the message thread. Its
    destruction cancels the request and waits; the function is then never called.
*/
class FactoryVersionRequest : private juce::Thread
{
public:
    /** Starts at once; address is read on the message thread by the caller. */
    FactoryVersionRequest (const juce::String& address, std::function<void (const juce::String&)> onReply);
    ~FactoryVersionRequest() override;

    /** True until the reply has been handed over (or the request was cancelled). */
    bool isPending() const noexcept   { return pending.load(); }

private:
    void run() override;

    const juce::String address;
    std::function<void (const juce::String&)> onReply;
    FetchCanceller canceller;
    std::atomic<bool> pending { true };
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);
};
