#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <map>

/** One record of the version web API's "data" array; keys missing from the reply take the
    values given here. */
struct VersionRecord
{
    int productId = 19;                       ///< "product_id"
    juce::String version { "0.0" };           ///< "version": the software version announced
    juce::String sitePage { "0.0" };          ///< "site_page"
    juce::String downUrl { "0.0" };           ///< "down_url"
    juce::String description { "ZD-730" };    ///< "description"
    juce::String md5 { "0.0" };               ///< "md5"
    juce::String fmwrVer { "1.0" };           ///< "fmwr_ver": the firmware version announced
    int debug = 1;                            ///< "debug"

    /** A record from one element of "data" (text keys as text, number keys as integers). */
    static VersionRecord fromVar (const juce::var& element);
};

/** A web reply's number as an int, as JUCE's var converts it, but without overflowing: values
    beyond an int's range (large numbers, long digit strings) read as the nearest int. */
int varToIntSaturating (const juce::var& value);

//==============================================================================
/**
    What the version web API has announced so far, and the pedal's own firmware version.

    One instance for the process, made on first use by getInstance() (under a lock, so that the
    message thread and an update check can both ask first) and deleted at shutdown. Every
    member is read and written under the instance's lock; readers get copies.
*/
class VersionsManager : public juce::DeletedAtShutdown
{
public:
    VersionsManager() = default;
    ~VersionsManager() override;

    JUCE_DECLARE_SINGLETON (VersionsManager, false)

    //==============================================================================
    /** The pedal's firmware version as it reported it ("V 1.2.3"), empty while unknown. */
    juce::String getDeviceFirmwareText() const;

    /** Stores the pedal's firmware version; the main component calls it when the pedal reports. */
    void setDeviceFirmwareText (const juce::String& text);

    /** A copy of the records of every check so far, oldest first. */
    juce::Array<VersionRecord> getRecords() const;

    /** Appends a record, replacing any record with the same version text. */
    void addRecord (const VersionRecord& record);

    /** How many records the list holds. */
    int getNumRecords() const;

    /** Forgets every record and the pedal's version. For tests. */
    void clear();

    //==============================================================================
    /** True when a record announces a newer software version than this program's own. */
    bool isNewSoftware() const;

    /** True when the pedal's version is known and a record announces newer firmware. */
    bool isNewFirmware() const;

    /** The software version to offer: of the records newer than this program, the one with the
        largest number (the first of equals); this program's own version when none is newer. */
    juce::String getSoftwareVersionToAnnounce() const;

    /** The same for firmware, against the pedal's version; "0.0" when none is newer. */
    juce::String getFirmwareVersionToAnnounce() const;

    //==============================================================================
    /** The number a version text compares by: "V", "B" and spaces removed, then "a.b" gives
        a × 1000 + b and "a.b.c" gives a × 1000000 + b × 1000 + c, each part read from its
        leading digits; other texts give 0. Parts too large for an int read as the largest
        int, and the result is kept within an int. */
    static int versionToInt (juce::String text);

    /** This program's version, "1.0.2". */
    static juce::String getOwnVersion();

private:
    /** A record with its two version numbers, worked out once when it is added. */
    struct Entry
    {
        VersionRecord record;
        int versionNumber = 0, firmwareNumber = 0;
    };

    template <typename Number>
    static const Entry* largestAbove (const juce::OwnedArray<Entry>&, int floor, Number);

    mutable juce::CriticalSection lock;
    juce::String deviceFirmwareText;
    juce::OwnedArray<Entry> records;

    /** The records by version text: a reply of many versions is added in n log n, not n². */
    std::map<juce::String, Entry*> byVersion;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VersionsManager)
};
