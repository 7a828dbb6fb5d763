#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/**
    Access to the program's one settings store.

    Every user of the settings asks createAppProperties() for one of these. All of them reach
    the same in-memory settings, so a value written through one is seen by all and no save
    can put back an older copy of another user's key. The store is written 3 s after a change,
    whenever a user calls saveIfNeeded(), when a user lets go of its access object, and when
    the program shuts down.

    The file is "AmberTrace.settings" (XML) in the user's preferences folder. A file there that
    holds something but cannot be read is moved aside, dated, before anything is written, and
    the store starts from the defaults; a line on stderr says where it went.
*/
class AppProperties
{
public:
    /** Lets go of the access; writes pending changes, as closing a settings object does. */
    ~AppProperties();

    /** The settings, shared with every other user. Never null. */
    juce::PropertiesFile* getUserSettings();

    /** Writes the settings file now if anything changed; false if writing failed, which is
        the caller's to show (the first failure of a run also prints one line on stderr). */
    bool saveIfNeeded();

    //==============================================================================
    /** The storage options of the settings file. */
    static juce::PropertiesFile::Options getOptions();

    /** Where the settings file lives. */
    static juce::File getSettingsFile();

    /** Where an unreadable settings file is moved when the store opens: beside it, named
        "AmberTrace.settings.unreadable-" with the date and time (a number follows when that
        name is taken). */
    static juce::File getUnreadableSettingsFile (const juce::File& settingsFile, juce::Time when);

    /** Writes pending changes and closes the store; the next user opens it afresh from the
        file. Called at shutdown (and by tests that change the file behind the store's back). */
    static void closeSharedStore();

private:
    friend std::unique_ptr<AppProperties> createAppProperties();
    AppProperties() = default;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppProperties)
};

/** Access to the settings store, opening it on first use. The caller owns the access object;
    the store itself lives until closeSharedStore() or shutdown. Message thread only. */
std::unique_ptr<AppProperties> createAppProperties();
