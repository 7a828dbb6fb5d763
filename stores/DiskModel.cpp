#include "stores/DiskModel.h"

#include "codec/HrirCodec.h"
#include "codec/HrirHeader.h"
#include "codec/IRCodecLock.h"
#include "codec/IRSourceReader.h"
#include "core/ConstVar.h"
#include "core/DeviceRoot.h"
#include "platform/FilePatterns.h"
#include "platform/UserFolders.h"
#include "stores/DeviceFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

JUCE_IMPLEMENT_SINGLETON (DiskModel)

namespace
{
    constexpr int favouritesHeaderBytes = 16;

    // The bytes before the samples of a preview WAV.
    constexpr int previewHeaderBytes = 44;

    juce::File favouritesFile()
    {
        return juce::File (getDeviceRootPath() + "SYS/FavIR.bin");
    }

    // Length in seconds from a header as the list computes it. Headers of damaged or foreign
    // files may hold a zero rate or channel count: those give 0 (shown as the minimum).
    double headerLengthSeconds (const HrirHeader& header)
    {
        const auto k = header.channels == 1 ? 4.0 : 2.0;
        const auto divisor = (double) header.sampleRate * (double) header.channels * k;

        if (divisor == 0.0)
            return 0.0;

        return 4.0 * (double) header.getLengthInFrames() / divisor;
    }

    // Caller holds the IR list lock, which whoever sets the row holds too, so the row keeps
    // naming its entry; the page reads it meanwhile without the lock. The row is lowered only
    // from the value it was compared with, so even a setter that came without the lock would
    // never see its row overwritten by one lowered from a stale value.
    void adjustSelectedRowForRemoval (int removedIndex)
    {
        auto& selectedRow = ConstVar::getInstance()->selectedIRRow;
        auto row = selectedRow.load();

        while (removedIndex < row && ! selectedRow.compare_exchange_weak (row, row - 1))
        {
        }
    }
}

//==============================================================================
DiskModel::DiskModel() = default;

DiskModel::~DiskModel()
{
    clearSingletonInstance();
}

//==============================================================================
juce::File DiskModel::getIRPreviewCache()
{
    return platform::getCacheFolder().getChildFile ("AmberTrace").getChildFile ("IRPreviewCache");
}

bool DiskModel::emptyIRPreviewCache()
{
    const auto folder = getIRPreviewCache();

    if (folder.exists())
        folder.deleteRecursively();

    return folder.createDirectory().wasOk();
}

juce::File DiskModel::getPreviewFile (int32_t id, const juce::String& name)
{
    // The id keeps apart two IRs that had the same name at different times; the name keeps the
    // file's name what the waveform view shows. Names come from file names, so they hold no
    // separator and the preview stays in its folder.
    const auto idFolder = juce::String::toHexString ((juce::uint32) id).paddedLeft ('0', 8);
    return getIRPreviewCache().getChildFile (idFolder).getChildFile (name + ".wav");
}

juce::File DiskModel::getPreviewFile (const juce::File& irFile)
{
    int32_t id = 0;
    readIRId (irFile, id);
    return getPreviewFile (id, irFile.getFileNameWithoutExtension());
}

juce::File DiskModel::getPreviewFile (const IRInfo& entry)
{
    return getPreviewFile (entry.id, juce::File (entry.path).getFileNameWithoutExtension());
}

bool DiskModel::readIRId (const juce::File& irFile, int32_t& id)
{
    if (irFile.getFullPathName().isEmpty())
        return false;

    juce::FileInputStream in (irFile);
    uint8_t word[4] = {};

    if (! in.openedOk() || in.read (word, 4) != 4)
        return false;

    id = (int32_t) juce::ByteOrder::littleEndianInt (word);
    return true;
}

int DiskModel::decodePreview (const juce::File& irFile, const juce::File& wav)
{
    // The codec runs one decode at a time; a decode that waited may find its preview made.
    const IRCodecLock lock;

    if (wav.existsAsFile())
        return 0;

    wav.getParentDirectory().createDirectory();

    if (hrirToWav (irFile.getFullPathName().toRawUTF8(), wav.getFullPathName().toRawUTF8()) != 0)
    {
        std::printf ("can't open read file %s\n", irFile.getFullPathName().toRawUTF8());
        return 1;
    }

    return 0;
}

juce::File DiskModel::getIRFolder()
{
    return juce::File (getDeviceRootPath() + "IRFiles");
}

juce::Array<juce::File> DiskModel::listIRFiles()
{
    const auto folder = getIRFolder();

    if (! folder.isDirectory())
        return {};

    auto files = folder.findChildFiles (juce::File::findFiles, false, platform::anyCaseWildcard ("*.hrir"));
    sortByPath (files);
    return files;
}

void DiskModel::sortByPath (juce::Array<juce::File>& files)
{
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0;
    });
}

double DiskModel::roundLength (double seconds)
{
    return juce::jmax (0.01, std::round (seconds * 1000.0) / 1000.0);
}

double DiskModel::maxLengthSeconds (int channels)
{
    return getMaxIRSeconds (channels);
}

double DiskModel::limitLength (double seconds, int channels)
{
    if (channels == 1 || channels == 2)
        return juce::jmin (seconds, maxLengthSeconds (channels));

    return seconds;
}

//==============================================================================
juce::Array<IRInfo> DiskModel::getIRListCopy() const
{
    const juce::ScopedLock sl (irListLock);
    return irList;
}

int DiskModel::findIRByPath (const juce::String& path) const
{
    const juce::ScopedLock sl (irListLock);

    for (int i = 0; i < irList.size(); ++i)
        if (irList.getReference (i).path == path)
            return i;

    return -1;
}

int DiskModel::getNumIRs() const
{
    const juce::ScopedLock sl (irListLock);
    return irList.size();
}

bool DiskModel::getIR (int index, IRInfo& entry) const
{
    const juce::ScopedLock sl (irListLock);

    if (! juce::isPositiveAndBelow (index, irList.size()))
        return false;

    entry = irList.getReference (index);
    return true;
}

void DiskModel::swapIRList (juce::Array<IRInfo>& newList)
{
    const juce::ScopedLock sl (irListLock);
    irList.swapWith (newList);
}

bool DiskModel::setIR (int index, const IRInfo& entry)
{
    const juce::ScopedLock sl (irListLock);

    if (! juce::isPositiveAndBelow (index, irList.size()))
        return false;

    irList.set (index, entry);
    return true;
}

void DiskModel::appendIR (const IRInfo& entry)
{
    const juce::ScopedLock sl (irListLock);
    irList.add (entry);
}

void DiskModel::clearIRList()
{
    const juce::ScopedLock sl (irListLock);
    irList.clearQuick();
}

bool DiskModel::isFavouriteId (int32_t id) const
{
    const juce::ScopedLock sl (irListLock);

    for (const auto& entry : favourites)
        if (entry.getId() == id)
            return true;

    return false;
}

//==============================================================================
bool DiskModel::readEntry (const juce::File& file, IRInfo& entry)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    // A file shorter than its header is listed with what it holds; the rest reads as 0.
    juce::uint8 stored[hrirHeaderBytes] = {};
    in.read (stored, sizeof (stored));
    const auto header = HrirHeader::fromStoredBytes (stored);

    entry.path = file.getFullPathName();
    entry.name = file.getFileNameWithoutExtension();
    entry.id = (int32_t) getStoredIRId (stored);
    entry.channels = header.channels;
    entry.lengthSeconds = (float) limitLength (roundLength (headerLengthSeconds (header)), entry.channels);
    return true;
}

void DiskModel::loadIRList (const juce::Array<juce::File>& files)
{
    // Built aside and swapped in, so that the page never paints a half-read list.
    juce::Array<IRInfo> newList;
    newList.ensureStorageAllocated (files.size());

    for (const auto& file : files)
    {
        IRInfo entry;

        if (readEntry (file, entry))
            newList.add (entry);
    }

    swapIRList (newList);
    readFavouritesFile();
}

bool DiskModel::readFavouritesFile()
{
    const auto file = favouritesFile();

    if (! file.existsAsFile())
        return false;

    const auto data = DeviceFiles::readStart (file, (size_t) favouritesHeaderBytes + (size_t) maxFavourites * 32);
    const auto* bytes = static_cast<const uint8_t*> (data.getData());

    // The count is outside input: never more entries than the file holds, nor than the list can.
    const auto stored = data.getSize() >= 4 ? (int) juce::ByteOrder::littleEndianInt (bytes) : 0;
    const auto held = juce::jmax (0, ((int) data.getSize() - favouritesHeaderBytes) / 32);
    const auto count = juce::jlimit (0, juce::jmin (held, (int) maxFavourites), stored);

    juce::Array<FavouriteEntry> read;

    for (int i = 0; i < count; ++i)
    {
        FavouriteEntry entry;
        std::memcpy (entry.bytes, bytes + favouritesHeaderBytes + 32 * i, 32);
        read.add (entry);
    }

    const juce::ScopedLock sl (irListLock);
    favourites.swapWith (read);
    favouriteCount = favourites.size();
    return true;
}

bool DiskModel::writeFavouritesFile()
{
    if (! juce::File (getDeviceRootPath()).isDirectory())
        return false;

    juce::MemoryOutputStream out;

    {
        const juce::ScopedLock sl (irListLock);
        out.writeInt (favouriteCount);
        out.writeRepeatedByte (0, 12);

        for (const auto& entry : favourites)
            out.write (entry.bytes, sizeof (entry.bytes));
    }

    // The new file is complete on the device before it takes the old one's place.
    return DeviceFiles::replaceWhole (favouritesFile(), out.getData(), out.getDataSize());
}

bool DiskModel::setFavourite (bool favourite, int index)
{
    IRInfo listed;

    if (! getIR (index, listed) || listed.path.isEmpty())
        return false;

    juce::FileInputStream in { juce::File (listed.path) };

    if (! in.openedOk())
        return false;

    FavouriteEntry entry;
    in.read (entry.bytes, sizeof (entry.bytes));
    const auto id = entry.getId();

    const juce::ScopedLock sl (irListLock);
    const auto before = favourites;

    if (favourite)
    {
        for (const auto& existing : favourites)
            if (existing.getId() == id)
                return false;

        if (favourites.size() >= maxFavourites)
            return false;

        favourites.add (entry);
    }
    else
    {
        for (int i = favourites.size(); --i >= 0;)
            if (favourites.getReference (i).getId() == id)
                favourites.remove (i);
    }

    favouriteCount = favourites.size();

    if (writeFavouritesFile())
        return true;

    // What the pedal does not hold is not shown as a favourite, nor sorted as one.
    favourites = before;
    favouriteCount = favourites.size();
    return false;
}

//==============================================================================
std::unique_ptr<juce::AudioFormatReader> DiskModel::openPreview (const juce::File& irFile, juce::File& wav)
{
    if (irFile.getFullPathName().isEmpty())
        return nullptr;

    int32_t id = 0;

    if (! readIRId (irFile, id))
        return nullptr;

    wav = getPreviewFile (id, irFile.getFileNameWithoutExtension());

    if (decodePreview (irFile, wav) != 0)
        return nullptr;

    juce::WavAudioFormat format;
    return std::unique_ptr<juce::AudioFormatReader> (format.createReaderFor (wav.createInputStream().release(), true));
}

double DiskModel::getIRLengthSeconds (const juce::File& irFile)
{
    juce::File wav;
    const auto reader = openPreview (irFile, wav);

    if (reader == nullptr)
        return 0.0;

    const auto bytesPerSecond = (double) (reader->bitsPerSample / 8) * (double) reader->numChannels * reader->sampleRate;

    if (bytesPerSecond <= 0.0)
        return 0.0;

    return roundLength ((double) wav.getSize() / bytesPerSecond);
}

int DiskModel::getIRChannels (const juce::File& irFile)
{
    juce::File wav;
    const auto reader = openPreview (irFile, wav);
    return reader != nullptr ? (int) reader->numChannels : 0;
}

bool DiskModel::makeEntryFromHeader (const juce::File& irFile, IRInfo& entry)
{
    int32_t id = 0;

    if (! readIRId (irFile, id))
        return false;

    entry.path = irFile.getFullPathName();
    entry.name = irFile.getFileNameWithoutExtension();
    entry.id = id;

    // The preview the decoder would write: a 44-byte header, then 16-bit samples at 48 kHz of
    // every whole partition. Its length is measured as the preview's is, header bytes included,
    // so that the entry is the same whether or not the preview was made.
    HrirHeader header;
    int channels = 0;
    double length = 0.0;

    if (readHrirHeader (irFile, header) && header.isDecodable())
    {
        channels = header.channels;
        const auto previewBytes = (juce::int64) previewHeaderBytes + 2 * channels * header.getLengthInFrames();
        const auto bytesPerSecond = 2.0 * (double) channels * (double) hrirSampleRate;
        length = roundLength ((double) previewBytes / bytesPerSecond);
    }

    entry.channels = channels;
    entry.lengthSeconds = (float) limitLength (length, channels);
    return true;
}

void DiskModel::addIR (const juce::File& irFile)
{
    IRInfo entry;

    if (! makeEntryFromHeader (irFile, entry))
        return;

    juce::StringArray filesToDelete;

    {
        // The new entry's index is good only while the lock is held: its duplicates go in the
        // same hold.
        const juce::ScopedLock sl (irListLock);
        irList.add (entry);
        filesToDelete = removeDuplicateEntries (entry.id, irList.size() - 1, entry.path);
    }

    deleteRemovedDuplicates (filesToDelete);
}

void DiskModel::removeEntryAt (int index)
{
    irList.remove (index);
    adjustSelectedRowForRemoval (index);
}

void DiskModel::removeDuplicateIRs (int32_t id, int keepIndex, const juce::String& keepPath)
{
    deleteRemovedDuplicates (removeDuplicateEntries (id, keepIndex, keepPath));
}

juce::StringArray DiskModel::removeDuplicateEntries (int32_t id, int keepIndex, const juce::String& keepPath)
{
    const juce::ScopedLock sl (irListLock);
    juce::StringArray filesToDelete;
    std::vector<int> duplicates;

    for (int i = 0; i < irList.size(); ++i)
        if (i != keepIndex && irList.getReference (i).id == id)
            duplicates.push_back (i);

    // Highest first, so that each index still names the entry it was collected for.
    for (auto it = duplicates.rbegin(); it != duplicates.rend(); ++it)
    {
        const auto path = irList.getReference (*it).path;

        if (path != keepPath && path.isNotEmpty())
            filesToDelete.add (path);

        removeEntryAt (*it);
    }

    return filesToDelete;
}

void DiskModel::deleteRemovedDuplicates (const juce::StringArray& filesToDelete)
{
    for (const auto& path : filesToDelete)
        juce::File (path).deleteFile();

    // Which files are gone is found outside the lock; the entries are then removed by path.
    juce::StringArray gone;

    for (const auto& entry : getIRListCopy())
        if (entry.path.isNotEmpty() && ! juce::File (entry.path).existsAsFile())
            gone.add (entry.path);

    const juce::ScopedLock sl (irListLock);

    for (int i = irList.size(); --i >= 0;)
    {
        const auto& path = irList.getReference (i).path;

        if (path.isEmpty() || gone.contains (path))
            removeEntryAt (i);
    }
}

void DiskModel::removeIRs (const juce::StringArray& paths)
{
    const juce::ScopedLock sl (irListLock);

    for (int i = irList.size(); --i >= 0;)
        if (paths.contains (irList.getReference (i).path))
            removeEntryAt (i);
}

//==============================================================================
void DiskModel::sortIRList (int mode)
{
    const juce::ScopedLock sl (irListLock);

    if (irList.size() < 2)
        return;

    const auto stableSort = [this] (auto isBefore)
    {
        std::vector<IRInfo> entries (irList.begin(), irList.end());
        std::stable_sort (entries.begin(), entries.end(), isBefore);
        irList.clearQuick();

        for (auto& entry : entries)
            irList.add (std::move (entry));
    };

    const auto moveToFront = [this] (int channels)
    {
        for (int i = 1; i < irList.size(); ++i)
            if (irList.getReference (i).channels == channels)
                irList.move (i, 0);
    };

    switch (mode)
    {
        case 0:  stableSort ([] (const IRInfo& a, const IRInfo& b) { return a.lengthSeconds < b.lengthSeconds; }); break;
        case 1:  stableSort ([] (const IRInfo& a, const IRInfo& b) { return a.lengthSeconds > b.lengthSeconds; }); break;
        case 2:  moveToFront (1); break;
        case 3:  moveToFront (2); break;
        case 5:  stableSort ([] (const IRInfo& a, const IRInfo& b) { return a.name.compareIgnoreCase (b.name) < 0; }); break;
        case 6:  stableSort ([] (const IRInfo& a, const IRInfo& b) { return a.name.compareIgnoreCase (b.name) > 0; }); break;

        default:
            for (const auto& favourite : favourites)
            {
                for (int i = 0; i < irList.size(); ++i)
                {
                    if (irList.getReference (i).id == favourite.getId())
                    {
                        if (i > 0)
                            irList.move (i, 0);

                        break;
                    }
                }
            }
            break;
    }
}

//==============================================================================
juce::File DiskModel::findIRFileById (int32_t id)
{
    for (const auto& file : listIRFiles())
    {
        juce::FileInputStream in (file);

        // An unreadable file is no answer either way: ending the search here would hide an IR
        // with this id further on.
        if (! in.openedOk())
            continue;

        uint8_t word[4] = {};

        if (in.read (word, 4) == 4 && (int32_t) juce::ByteOrder::littleEndianInt (word) == id)
            return file;
    }

    return {};
}

//==============================================================================
IRIdIndex IRIdIndex::ofVolume()
{
    return ofFiles (DiskModel::listIRFiles());
}

IRIdIndex IRIdIndex::ofFiles (const juce::Array<juce::File>& irFiles)
{
    IRIdIndex index;

    for (const auto& file : irFiles)
    {
        int32_t id = 0;

        // An unreadable file is left out rather than ending the listing: an IR with the same
        // id further on is still found.
        if (DiskModel::readIRId (file, id))
            index.add (id, file);
    }

    return index;
}

juce::File IRIdIndex::findById (int32_t id) const
{
    const auto found = byId.find (id);
    return found != byId.end() ? found->second : juce::File();
}

juce::File IRIdIndex::findByName (const juce::String& name) const
{
    const auto found = byName.find (name);
    return found != byName.end() ? found->second : juce::File();
}

void IRIdIndex::add (int32_t id, const juce::File& irFile)
{
    byId.emplace (id, irFile);
    byName.emplace (irFile.getFileNameWithoutExtension(), irFile);
}
