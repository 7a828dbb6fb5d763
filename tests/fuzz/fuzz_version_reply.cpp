// A reply of the version web service that may hold anything: its records as the update check
// reads them, the marks and the version the alert would offer, and the factory data's version.
//
// Input: the reply's body.
// libFuzzer: -max_len=65536
#include "fuzz/FuzzSupport.h"

#include "maintenance/UrlFetch.h"
#include "maintenance/VersionReply.h"
#include "maintenance/VersionsManager.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::String body;

    if (! webReplyText (data, size, body))
        return 0;   // fails the request: never parsed

    juce::Array<VersionRecord> records;
    const auto accepted = VersionReply::readRecords (body, records);
    fuzz::check (accepted || records.isEmpty(), "a refused reply gives no records");
    fuzz::check (records.size() <= VersionReply::maxRecordsPerReply, "a reply is read as far as the cap");

    // An instance of its own: the process-wide one would outlive the fuzzer's exit checks.
    VersionsManager instance;
    auto* versions = &instance;
    versions->setDeviceFirmwareText (records.isEmpty() ? juce::String ("V 1.0.0") : records.getFirst().description);

    for (const auto& r : records)
        versions->addRecord (r);

    // The version offered is newer exactly when the mark says so.
    const auto own = VersionsManager::versionToInt (VersionsManager::getOwnVersion());
    const auto offered = VersionsManager::versionToInt (versions->getSoftwareVersionToAnnounce());
    fuzz::check (versions->isNewSoftware() == (offered > own), "the software offer matches the mark");

    if (versions->isNewFirmware())
        fuzz::check (VersionsManager::versionToInt (versions->getFirmwareVersionToAnnounce())
                       > VersionsManager::versionToInt (versions->getDeviceFirmwareText()),
                     "the firmware offer is newer than the pedal");

    // One record per version text.
    juce::StringArray seen;
    for (const auto& r : versions->getRecords())
    {
        fuzz::check (! seen.contains (r.version), "versions are unique");
        seen.add (r.version);
    }

    const auto latest = VersionReply::latestFactoryVersion (body);
    fuzz::check (latest.compare ("1") >= 0, "the factory version is never below the default");

    VersionsManager::versionToInt (body.substring (0, 64));
    return 0;
}
