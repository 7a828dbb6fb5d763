#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <map>
#include <memory>
#include <cstdint>
#include <unordered_map>

/** One entry of the IR list: one ".hrir" file in the pedal's "IRFiles" folder. */
struct IRInfo
{
    juce::String path;          ///< full path of the ".hrir" file on the volume
    juce::String name;          ///< the file name without its extension
    int32_t id = 0;             ///< the file's first 32-bit word exactly as stored
    float lengthSeconds = 0;    ///< rounded to milliseconds, at least 0.01
    int32_t channels = 0;       ///< 1 mono, 2 stereo; anything else: not known
};

/** One favourite IR: the first 32 bytes of its ".hrir" file exactly as stored. */
struct FavouriteEntry
{
    uint8_t bytes[32] = {};

    /** The IR id: the first four bytes, little-endian. */
    int32_t getId() const   { return (int32_t) juce::ByteOrder::littleEndianInt (bytes); }
};

//==============================================================================
/**
    Every ".hrir" file in the pedal's "IRFiles" folder, found by IR id or by name without
    opening the files again.

    A batch that looks up many IRs (a preset import or export, an IR import) builds one at its
    start, which reads the first word of each file once, and adds each IR it installs. It
    answers from the whole volume, whatever the IR list holds: the IR page's search narrows
    that list. One index belongs to one batch and one thread.
*/
class IRIdIndex
{
public:
    IRIdIndex() = default;

    /** The IR files of the volume now, in folder-listing order; unreadable files are left out. */
    static IRIdIndex ofVolume();

    /** The same for IR files listed already (sorted as DiskModel::listIRFiles sorts them). */
    static IRIdIndex ofFiles (const juce::Array<juce::File>& irFiles);

    /** The first file (in listing order) with this id, or an empty File. */
    juce::File findById (int32_t id) const;

    /** The file whose name without extension is exactly this, or an empty File. */
    juce::File findByName (const juce::String& name) const;

    /** Records a file just written onto the volume; an id or name already known keeps its file. */
    void add (int32_t id, const juce::File& irFile);

    /** The number of ids known. */
    int size() const noexcept   { return (int) byId.size(); }

private:
    std::unordered_map<int32_t, juce::File> byId;
    std::map<juce::String, juce::File> byName;
};

//==============================================================================
/**
    The IR store: the list of the IRs on the pedal's volume, the favourite IRs with their file
    "SYS/FavIR.bin", and whether the pedal's volume is mounted.

    There is one per process, made on first use and deleted at shut-down. One progress window's
    worker at a time changes it (see StoreWorkGate) while the IR page paints from it, so every
    change of irList, and of ConstVar::selectedIRRow that follows one, holds irListLock; the
    message thread copies what it shows under the same lock. The selected row itself is atomic:
    the page reads it without the lock. The lock is held only for the change or the copy
    itself, never across file work.
*/
class DiskModel : public juce::DeletedAtShutdown
{
public:
    DiskModel();
    ~DiskModel() override;

    JUCE_DECLARE_SINGLETON (DiskModel, false)

    //==============================================================================
    /** The IR list, in display order. Change it only while holding irListLock; read it from
        another thread than the one changing it only under the lock (or through the copies
        below). */
    juce::Array<IRInfo> irList;

    /** Guards irList and the favourites. Whoever sets ConstVar::selectedIRRow holds it too, so
        that the row and the list change together; reading the row needs no lock. Recursive;
        held briefly: take what you need and let go before any file work or waiting. */
    juce::CriticalSection irListLock;

    /** A copy of the whole list, taken under the lock. */
    juce::Array<IRInfo> getIRListCopy() const;

    /** The number of entries, read under the lock. */
    int getNumIRs() const;

    /** The index of the entry whose path is path, read under the lock; -1 when none has it. */
    int findIRByPath (const juce::String& path) const;

    /** A copy of entry index, taken under the lock; false (entry untouched) when there is no
        such entry. */
    bool getIR (int index, IRInfo& entry) const;

    /** Replaces the whole list at once under the lock (a load builds its list first). */
    void swapIRList (juce::Array<IRInfo>& newList);

    /** Overwrites entry index under the lock; false when there is no such entry. */
    bool setIR (int index, const IRInfo& entry);

    /** Appends an entry under the lock, as it is (no duplicate removal). */
    void appendIR (const IRInfo& entry);

    /** Whether a favourite has this id, read under the lock. */
    bool isFavouriteId (int32_t id) const;

    /** The number of entries in favourites, as stored in the favourites file. */
    int favouriteCount = 0;

    /** The favourite IRs, in the order they were marked. */
    juce::Array<FavouriteEntry> favourites;

    /** Set while the pedal's volume is mounted; the volume callbacks set and clear it at once,
        from the message thread, while workers read it. */
    std::atomic<bool> volumePresent { false };

    /** The most favourites the favourites file may hold. */
    static constexpr int maxFavourites = 1024;

    //==============================================================================
    /** Rebuilds the IR list from these ".hrir" files, in this order (files that cannot be read
        are left out), then reads the favourites file. */
    void loadIRList (const juce::Array<juce::File>& files);

    /** Appends an IR just copied onto the volume and removes duplicates of it. */
    void addIR (const juce::File& irFile);

    /** The entry of an IR just put on the volume: path, name, id (its first word), and the
        channels and length its preview WAV gives, read from the header without decoding the
        preview (a header the decoder refuses gives 0 for both); the length limited to what
        the pedal holds. False when the file cannot be opened. */
    static bool makeEntryFromHeader (const juce::File& irFile, IRInfo& entry);

    /** The IR's length in seconds from its preview WAV (made when missing); 0 on failure. */
    double getIRLengthSeconds (const juce::File& irFile);

    /** The IR's channel count from its preview WAV (made when missing); 0 on failure. */
    int getIRChannels (const juce::File& irFile);

    /** Removes the entries other than keepIndex that have this id (deleting their files unless
        they are keepPath), then every entry whose file is gone. */
    void removeDuplicateIRs (int32_t id, int keepIndex, const juce::String& keepPath);

    /** The first half of removeDuplicateIRs, for a caller whose keepIndex holds only while it
        holds irListLock (it found or added that entry in the same hold): removes the entries
        and returns the files to delete. Takes the (recursive) lock itself. */
    juce::StringArray removeDuplicateEntries (int32_t id, int keepIndex, const juce::String& keepPath);

    /** The second half, once irListLock is let go: deletes those files, then removes every
        entry whose file is gone. */
    void deleteRemovedDuplicates (const juce::StringArray& filesToDelete);

    /** Reorders the list: 0 shortest first, 1 longest first, 2 mono first, 3 stereo first,
        4 (and any other number) favourites first, 5 names A to Z, 6 names Z to A. */
    void sortIRList (int mode);

    /** Adds or removes the IR of list entry index as a favourite and rewrites the favourites
        file. False when nothing could be changed or the file could not be written; the
        favourites are then as they were. */
    bool setFavourite (bool favourite, int index);

    /** The ".hrir" file in the volume's "IRFiles" whose id is this, or an empty File. */
    juce::File findIRFileById (int32_t id);

    /** Reads every ".hrir" file of the volume once into an index by id and name. */
    static IRIdIndex buildIRIdIndex()   { return IRIdIndex::ofVolume(); }

    /** Removes the entries of these files (deleted from the volume), lowering the selected row
        for each removed entry before it. */
    void removeIRs (const juce::StringArray& paths);

    /** Empties the list: the pedal's volume has gone. Favourites are kept. */
    void clearIRList();

    //==============================================================================
    /** The folder of the IRs' preview WAVs: a folder of this program's own in the user's cache
        folder, emptied at every load of the pedal's data. */
    static juce::File getIRPreviewCache();

    /** Deletes the preview folder with what it holds and makes it again, empty. */
    static bool emptyIRPreviewCache();

    /** The preview WAV of an IR: "<id as 8 hex digits>/<name>.wav" in the preview folder, so
        that another IR taking a previewed name never finds the old IR's preview. */
    static juce::File getPreviewFile (int32_t id, const juce::String& name);

    /** The preview WAV of an IR file, keyed by the id in its first word (0 when it cannot be
        read) and its name without extension. */
    static juce::File getPreviewFile (const juce::File& irFile);

    /** The preview WAV of a list entry: its id and the name of its path. */
    static juce::File getPreviewFile (const IRInfo& entry);

    /** Decodes an IR file into its preview WAV unless the WAV is there already (made by an
        earlier decode, perhaps one this call waited for): one decode runs at a time. 0 when the
        WAV is there, otherwise 1, having printed the line naming the IR file. */
    static int decodePreview (const juce::File& irFile, const juce::File& wav);

    /** The id of an IR file: its first 32-bit word as stored; false when it cannot be read. */
    static bool readIRId (const juce::File& irFile, int32_t& id);

    /** The pedal's "IRFiles" folder under the device root. */
    static juce::File getIRFolder();

    /** The ".hrir" files directly in the pedal's "IRFiles" folder, with the extension in any
        letter case, sorted by full path ignoring case. */
    static juce::Array<juce::File> listIRFiles();

    /** Sorts files by full path ignoring case (within one folder: by name). */
    static void sortByPath (juce::Array<juce::File>& files);

    /** Length in seconds as the list shows it: rounded to milliseconds, at least 0.01. */
    static double roundLength (double seconds);

    /** The longest IR the pedal holds: 20 s with one channel, 10 s with more. */
    static double maxLengthSeconds (int channels);

    /** Limits a length to what the pedal holds (maxLengthSeconds) for mono and stereo IRs;
        other channel counts keep their length. */
    static double limitLength (double seconds, int channels);

private:
    /** Opens the IR's preview WAV for reading, decoding it into the preview cache first when it
        is not there yet; null when it cannot be made or read. */
    static std::unique_ptr<juce::AudioFormatReader> openPreview (const juce::File& irFile, juce::File& wav);

    /** Reads the entry for a file (no lock taken); false when it cannot be opened. */
    static bool readEntry (const juce::File& file, IRInfo& entry);

    bool readFavouritesFile();
    bool writeFavouritesFile();
    void removeEntryAt (int index);


    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DiskModel)
};
