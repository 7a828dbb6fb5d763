/*
 * Reads the version API's JSON reply. readData accepts a body that passes parseWebReplyJson and
 * whose "code" saturates to 200, then returns its "data". From that data, readRecords builds up to
 * maxRecordsPerReply records and latestFactoryVersion picks the greatest description.
 */
#include "maintenance/VersionReply.h"

#include "maintenance/UrlFetch.h"

namespace
{
    // The reply's "data", when it parses and its "code" is 200.
    bool readData (const juce::String& body, juce::var& data)
    {
        juce::var reply;

        if (! parseWebReplyJson (body, reply))
            return false;

        const juce::Identifier code ("code");

        // A missing "code" counts as 0 and fails. A "code" of "200" or 200.0 passes through
        // varToIntSaturating.
        if (! reply.isObject() || (reply.hasProperty (code) ? varToIntSaturating (reply[code]) : 0) != 200)
            return false;

        data = reply["data"];
        return true;
    }
}

bool VersionReply::readRecords (const juce::String& body, juce::Array<VersionRecord>& records)
{
    records.clearQuick();
    juce::var data;

    if (! readData (body, data))
        return false;

    if (auto* elements = data.getArray())
        for (int i = 0; i < juce::jmin (elements->size(), maxRecordsPerReply); ++i)
            records.add (VersionRecord::fromVar (elements->getReference (i)));

    return true;
}

juce::String VersionReply::latestFactoryVersion (const juce::String& body)
{
    // "1" is the floor: a description that compares below it, such as "0.9" or an empty one, never
    // replaces it.
    juce::String latest ("1");
    juce::var data;

    if (! readData (body, data))
        return latest;

    if (auto* elements = data.getArray())
    {
        const juce::Identifier description ("description");

        for (const auto& element : *elements)
        {
            const auto text = element.hasProperty (description) ? element[description].toString() : juce::String ("1");

            // The comparison is by text, so "9" beats "10".
            if (text.compare (latest) > 0)
                latest = text;
        }
    }

    return latest;
}
