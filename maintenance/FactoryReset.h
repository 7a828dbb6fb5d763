#pragma once

#include <juce_core/juce_core.h>

/**
    The road of "Factory Reset" after its confirmation: the factory data's version is asked of
    the version web service (FactoryVersionWindow), compared as text with the local copy's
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
