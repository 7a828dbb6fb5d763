#pragma once

#include "maintenance/VersionsManager.h"

/** Reading the version web API's reply, which is outside input. */
namespace VersionReply
{
    /** The request's path and query on the version web service. */
    const char* const requestPath = "/software_info/tp5/public/index.php?s=/getAppInfo/19/1.0.0";

    /** A reply announces a handful of versions; a longer "data" is read this far only. */
    constexpr int maxRecordsPerReply = 256;

    /** The records of a reply that parses and whose "code" reads as 200, in order, the first
        maxRecordsPerReply of them; false (and no records) otherwise. "data" that is missing or
        not an array gives no records. */
    bool readRecords (const juce::String& body, juce::Array<VersionRecord>& records);

    /** The factory data's version the reply offers: the greatest "description" by text
        (code point by code point, as the factory descriptions need not be numbers), a record
        without one counting as "1"; "1" when the reply does not parse, its "code" is not 200
        or it has no records. */
    juce::String latestFactoryVersion (const juce::String& body);
}
