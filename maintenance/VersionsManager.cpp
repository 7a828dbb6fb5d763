/*
 * Keeps the version records from replies in one list under one lock, and says which announced
 * versions are newer than the program's or the pedal's. varToIntSaturating and readPart read web
 * numbers without overflowing. versionToInt maps "a.b" and "a.b.c" texts to ints that can be
 * compared. Each entry stores both of its numbers when it is added, and largestAbove scans the
 * entries for the first with the greatest number above a floor. byVersion points into records, so
 * both change together under the lock.
 */
#include "maintenance/VersionsManager.h"

#include <cmath>
#include <limits>

namespace
{
    juce::String textOf (const juce::var& object, const char* key, const char* fallback)
    {
        const juce::Identifier id (key);
        return object.hasProperty (id) ? object[id].toString() : juce::String (fallback);
    }

    int intOf (const juce::var& object, const char* key, int fallback)
    {
        const juce::Identifier id (key);
        return object.hasProperty (id) ? varToIntSaturating (object[id]) : fallback;
    }

    // Leading white space, a sign, then digits up to the first other character; 0 without
    // digits. Saturates instead of overflowing.
    juce::int64 readPart (juce::String::CharPointerType p)
    {
        while (p.isWhitespace())
            ++p;

        bool negative = false;

        if (*p == '-' || *p == '+')
        {
            negative = *p == '-';
            ++p;
        }

        constexpr juce::int64 cap = std::numeric_limits<int>::max();
        juce::int64 value = 0;

        while (p.isDigit())
        {
            // Each step stays at or below int max, so value * 10 fits an int64. For example
            // "99999999999" reads as 2147483647.
            value = juce::jmin (cap, value * 10 + (juce::int64) (*p - '0'));
            ++p;
        }

        // For example "-5" gives -5, "12abc" gives 12 and "abc" gives 0.
        return negative ? -value : value;
    }
}

int varToIntSaturating (const juce::var& value)
{
    constexpr auto lowest = (double) std::numeric_limits<int>::min();
    constexpr auto highest = (double) std::numeric_limits<int>::max();

    if (value.isDouble())
    {
        const auto d = (double) value;
        // NaN gives 0, and other doubles are clamped, so 1e12 gives 2147483647.
        return std::isnan (d) ? 0 : (int) juce::jlimit (lowest, highest, d);
    }

    if (value.isInt64())
        return (int) juce::jlimit ((juce::int64) lowest, (juce::int64) highest, (juce::int64) value);

    // Strings are read by readPart, so " 200 " and "200x" both give 200.
    if (value.isString())
        return (int) juce::jlimit ((juce::int64) lowest, (juce::int64) highest,
                                   readPart (value.toString().getCharPointer()));

    return (int) value;
}

VersionRecord VersionRecord::fromVar (const juce::var& element)
{
    VersionRecord r;
    // The int fields fall back to the struct's own initialisers.
    r.productId = intOf (element, "product_id", r.productId);
    r.version = textOf (element, "version", "0.0");
    r.sitePage = textOf (element, "site_page", "0.0");
    r.downUrl = textOf (element, "down_url", "0.0");
    r.description = textOf (element, "description", "ZD-730");
    r.md5 = textOf (element, "md5", "0.0");
    r.fmwrVer = textOf (element, "fmwr_ver", "1.0");
    r.debug = intOf (element, "debug", r.debug);
    return r;
}

//==============================================================================
JUCE_IMPLEMENT_SINGLETON (VersionsManager)

VersionsManager::~VersionsManager()
{
    // The instance is cleared so that getInstance does not hand out the deleted object.
    clearSingletonInstance();
}

juce::String VersionsManager::getDeviceFirmwareText() const
{
    const juce::ScopedLock sl (lock);
    return deviceFirmwareText;
}

void VersionsManager::setDeviceFirmwareText (const juce::String& text)
{
    const juce::ScopedLock sl (lock);
    deviceFirmwareText = text;
}

juce::Array<VersionRecord> VersionsManager::getRecords() const
{
    const juce::ScopedLock sl (lock);
    juce::Array<VersionRecord> copy;

    for (auto* e : records)
        copy.add (e->record);

    return copy;
}

int VersionsManager::getNumRecords() const
{
    const juce::ScopedLock sl (lock);
    return records.size();
}

void VersionsManager::addRecord (const VersionRecord& record)
{
    auto entry = std::make_unique<Entry>();
    entry->record = record;
    // Both numbers are worked out before the lock is taken, so this string work does not hold up
    // other threads.
    entry->versionNumber = versionToInt (record.version);
    entry->firmwareNumber = versionToInt (record.fmwrVer);

    const juce::ScopedLock sl (lock);
    // operator[] inserts a null slot for a new version text. For a repeat, the older entry is
    // deleted and the slot then points at the new one. Adding "1.0", "1.1" and then "1.0" leaves
    // "1.1" first and the new "1.0" last.
    auto& slot = byVersion[record.version];

    // The later record replaces the earlier one and goes to the end, as the newest.
    if (slot != nullptr)
        records.removeObject (slot);

    slot = records.add (entry.release());
}

void VersionsManager::clear()
{
    const juce::ScopedLock sl (lock);
    byVersion.clear();
    records.clear();
    deviceFirmwareText.clear();
}

template <typename Number>
const VersionsManager::Entry* VersionsManager::largestAbove (const juce::OwnedArray<Entry>& entries, int floor, Number number)
{
    // The first of equals wins.
    const Entry* best = nullptr;

    for (auto* e : entries)
    {
        // The test is strictly greater, so an entry equal to the floor is not newer and a later
        // equal does not replace the best. With a floor of 1000002 and entries 1000003, 1000005
        // and 1000005, the first 1000005 wins.
        if (e->*number > floor)
        {
            floor = e->*number;
            best = e;
        }
    }

    return best;
}

bool VersionsManager::isNewSoftware() const
{
    const auto own = versionToInt (getOwnVersion());
    const juce::ScopedLock sl (lock);
    return largestAbove (records, own, &Entry::versionNumber) != nullptr;
}

bool VersionsManager::isNewFirmware() const
{
    const juce::ScopedLock sl (lock);

    // While the pedal's version is unknown, no firmware counts as newer.
    if (deviceFirmwareText.isEmpty())
        return false;

    return largestAbove (records, versionToInt (deviceFirmwareText), &Entry::firmwareNumber) != nullptr;
}

juce::String VersionsManager::getSoftwareVersionToAnnounce() const
{
    const auto own = getOwnVersion();
    const juce::ScopedLock sl (lock);

    if (auto* e = largestAbove (records, versionToInt (own), &Entry::versionNumber))
        return e->record.version;

    return own;
}

juce::String VersionsManager::getFirmwareVersionToAnnounce() const
{
    const juce::ScopedLock sl (lock);
    // An unknown device gives a floor of int max, which no entry exceeds, so the answer is "0.0".
    const auto device = deviceFirmwareText.isEmpty() ? std::numeric_limits<int>::max()
                                                     : versionToInt (deviceFirmwareText);

    if (auto* e = largestAbove (records, device, &Entry::firmwareNumber))
        return e->record.fmwrVer;

    return "0.0";
}

//==============================================================================
int VersionsManager::versionToInt (juce::String text)
{
    // Every V, B and space is removed, so "V 1.2.3" becomes "1.2.3" and gives 1002003.
    text = text.removeCharacters ("VB ");

    if (text.isEmpty())
        return 0;

    juce::Array<juce::int64> parts;
    int start = 0;

    for (;;)
    {
        const auto dot = text.indexOfChar (start, '.');
        parts.add (readPart (text.substring (start, dot < 0 ? text.length() : dot).getCharPointer()));

        if (dot < 0)
            break;

        start = dot + 1;
    }

    juce::int64 value = 0;

    // For example "1.0.2" gives 1 × 1000000 + 0 + 2 = 1000002, and "2.15" gives 2015.
    if (parts.size() == 2)
        value = parts[0] * 1000 + parts[1];
    else if (parts.size() == 3)
        value = parts[0] * 1000000 + parts[1] * 1000 + parts[2];

    // Each part is at most int max, so the sums fit an int64 before the clamp.
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), value);
}

juce::String VersionsManager::getOwnVersion()
{
    return JUCE_APPLICATION_VERSION_STRING;
}
