/*
 * Turns the mount table into descriptions of mounted block-device volumes and reports their
 * changes to a listener. parseMountInfo splits each line into a MountEntry, and
 * describeMountedDisks keeps the /dev sources and adds vendor and model from sysfs.
 * updateMountedDisks then compares the result with the list kept in known, matching volumes by
 * device name. The system session reruns this chain every half second on the message thread, but
 * only when the table's text has changed.
 */
#include "platform/DiskEvents.h"

namespace platform
{

// Every field counts, so the same device mounted on another folder is reported as a changed
// description.
bool DiskDescription::operator== (const DiskDescription& other) const
{
    return vendor == other.vendor && model == other.model && volumeName == other.volumeName
        && deviceName == other.deviceName && mountPath == other.mountPath;
}

//==============================================================================
namespace
{
    // mountinfo escapes space, tab, newline and backslash as \ooo.
    juce::String decodeMountField (const juce::String& field)
    {
        juce::MemoryOutputStream out;
        const auto utf8 = field.toStdString();

        const auto isOctal = [] (char c) { return c >= '0' && c <= '7'; };

        for (size_t i = 0; i < utf8.size(); ++i)
        {
            // Needs three octal digits after the backslash: "\040" gives (0<<6)|(4<<3)|0 = 32, a
            // space. A backslash without them, or too near the end, is copied as it is.
            if (utf8[i] == '\\' && i + 3 < utf8.size()
                 && isOctal (utf8[i + 1]) && isOctal (utf8[i + 2]) && isOctal (utf8[i + 3]))
            {
                out.writeByte ((char) (((utf8[i + 1] - '0') << 6) | ((utf8[i + 2] - '0') << 3) | (utf8[i + 3] - '0')));
                i += 3;
                continue;
            }

            out.writeByte (utf8[i]);
        }

        return juce::String::fromUTF8 (static_cast<const char*> (out.getData()), (int) out.getDataSize());
    }

    juce::String readSysfsString (const juce::File& file)
    {
        // Inquiry strings are fixed-width and padded with spaces.
        return file.existsAsFile() ? file.loadFileAsString().trim() : juce::String();
    }
}

std::vector<MountEntry> parseMountInfo (const juce::String& text)
{
    std::vector<MountEntry> entries;

    for (const auto& line : juce::StringArray::fromLines (text))
    {
        // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
        juce::StringArray fields;
        // Empty tokens are dropped, so a run of spaces counts as one; spaces inside a path are
        // escaped and never split it.
        fields.addTokens (line, " ", {});
        fields.removeEmptyStrings();

        const auto separator = fields.indexOf ("-");
        // The separator follows the optional fields, so it stands at index 5 or later, with fstype
        // and source after it. A line of seven fields with "-" at 5 has an fstype at 6 but no
        // source, and is skipped.
        if (fields.size() < 5 || separator < 5 || separator + 2 >= fields.size())
            continue;

        const auto deviceNumbers = fields[2];
        if (! deviceNumbers.containsChar (':'))
            continue;

        MountEntry entry;
        // "8:17" gives 8 and 17; text that is not a number gives zero.
        entry.majorNumber = deviceNumbers.upToFirstOccurrenceOf (":", false, false).getIntValue();
        entry.minorNumber = deviceNumbers.fromFirstOccurrenceOf (":", false, false).getIntValue();
        entry.mountPath = decodeMountField (fields[4]);
        entry.fileSystem = fields[separator + 1];
        entry.source = decodeMountField (fields[separator + 2]);
        entries.push_back (entry);
    }

    return entries;
}

void readDiskIdentity (const juce::File& sysfsRoot, const juce::String& deviceName,
                       juce::String& vendor, juce::String& model)
{
    vendor = {};
    model = {};

    // Names with a slash or a leading dot are refused, so the lookup stays inside class/block;
    // they give empty strings.
    if (deviceName.isEmpty() || deviceName.containsChar ('/') || deviceName.startsWith ("."))
        return;

    auto block = sysfsRoot.getChildFile ("class/block").getChildFile (deviceName);

    // A partition has no device folder of its own: its disk is the parent in sysfs.
    auto deviceFolder = block.getChildFile ("device");
    // A partition such as sdb1 links into its disk's folder, so the link target's parent (sdb)
    // holds the device folder.
    if (! deviceFolder.isDirectory())
        deviceFolder = block.getLinkedTarget().getParentDirectory().getChildFile ("device");

    vendor = readSysfsString (deviceFolder.getChildFile ("vendor"));
    model = readSysfsString (deviceFolder.getChildFile ("model"));
}

std::vector<DiskDescription> describeMountedDisks (const std::vector<MountEntry>& mounts, const juce::File& sysfsRoot)
{
    std::vector<DiskDescription> disks;

    for (const auto& mount : mounts)
    {
        if (! mount.source.startsWith ("/dev/"))
            continue;

        DiskDescription disk;
        disk.deviceName = mount.source.fromLastOccurrenceOf ("/", false, false);
        // The root "/" keeps its slash, while other paths lose trailing slashes. "/media/u/STICK/"
        // gives the volume name "STICK", and "/" gives an empty one.
        disk.mountPath = mount.mountPath.length() > 1 ? mount.mountPath.trimCharactersAtEnd ("/") : mount.mountPath;
        disk.volumeName = disk.mountPath.fromLastOccurrenceOf ("/", false, false);
        readDiskIdentity (sysfsRoot, disk.deviceName, disk.vendor, disk.model);
        disks.push_back (disk);
    }

    return disks;
}

//==============================================================================
DiskEventSession::DiskEventSession (Listener& l) : listener (l) {}
DiskEventSession::~DiskEventSession() = default;

void DiskEventSession::updateMountedDisks (const std::vector<DiskDescription>& disks)
{
    const auto findByDevice = [] (const std::vector<DiskDescription>& list, const juce::String& device) -> const DiskDescription*
    {
        for (auto& d : list)
            if (d.deviceName == device)
                return &d;
        return nullptr;
    };

    // The old list is copied before known takes the new one. Disappearances are reported before
    // appearances and changes.
    const auto previous = known;
    known = disks;

    for (const auto& old : previous)
        if (findByDevice (disks, old.deviceName) == nullptr)
            listener.diskDisappeared (old);

    for (const auto& now : disks)
    {
        if (auto* old = findByDevice (previous, now.deviceName))
        {
            if (*old != now)
                listener.diskDescriptionChanged (now);
        }
        else
        {
            listener.diskAppeared (now);
        }
    }
}

//==============================================================================
namespace
{
    class SystemDiskEventSession final : public DiskEventSession,
                                         private juce::Timer
    {
    public:
        explicit SystemDiskEventSession (Listener& l) : DiskEventSession (l)
        {
            poll();
            startTimer (500);
        }

        ~SystemDiskEventSession() override   { stopTimer(); }

    private:
        void timerCallback() override   { poll(); }

        void poll()
        {
            // Comparing the whole text skips the parse and the sysfs reads while nothing is
            // mounted or unmounted. The constructor's first poll reports every mounted volume as
            // appearing, unless the table is empty.
            const auto table = juce::File ("/proc/self/mountinfo").loadFileAsString();
            if (table == lastTable)
                return;

            lastTable = table;
            updateMountedDisks (describeMountedDisks (parseMountInfo (table), juce::File ("/sys")));
        }

        juce::String lastTable;
    };
}

std::unique_ptr<DiskEventSession> DiskEventSession::createSystemSession (Listener& listener)
{
    return std::make_unique<SystemDiskEventSession> (listener);
}

} // namespace platform
