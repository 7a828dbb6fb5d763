#include "core/AppProperties.h"

#include "platform/UserFolders.h"

#include <cstdio>

namespace
{
    void printLine (const juce::String& line)
    {
        std::fputs ((line + "\n").toRawUTF8(), stderr);
        std::fflush (stderr);
    }

    juce::PropertiesFile::Options withoutSaving (juce::PropertiesFile::Options options)
    {
        options.doNotSave = true;
        options.millisecondsBeforeSaving = -1;
        return options;
    }

    /** A settings file that is there, holds something and cannot be read would be replaced by
        the defaults at the first save: it goes aside first, dated, so a hand edit with one
        typo in it can be mended. False when it had to stay where it is. */
    bool setAsideIfUnreadable (const juce::File& file)
    {
        if (! file.existsAsFile() || file.getSize() == 0)
            return true;

        if (juce::PropertiesFile (file, withoutSaving (AppProperties::getOptions())).isValidFile())
            return true;

        const auto aside = AppProperties::getUnreadableSettingsFile (file, juce::Time::getCurrentTime());

        if (file.moveFileTo (aside))
        {
            printLine ("Amber Trace could not read its settings file \"" + file.getFullPathName()
                       + "\"; it was moved to \"" + aside.getFullPathName() + "\" and the default settings are used.");
            return true;
        }

        printLine ("Amber Trace could not read its settings file \"" + file.getFullPathName()
                   + "\"; the default settings are used and the file is left as it is.");
        return false;
    }

    // The store outlives every access object and is flushed when JUCE deletes its
    // DeletedAtShutdown objects (or earlier through closeSharedStore()). It writes 3 s after a
    // change through its own timer rather than the file's, so that every save is checked.
    class SharedSettingsStore : public juce::DeletedAtShutdown,
                                private juce::ChangeListener,
                                private juce::Timer
    {
    public:
        SharedSettingsStore()
            : fileCanBeWritten (setAsideIfUnreadable (AppProperties::getSettingsFile())),
              file (AppProperties::getSettingsFile(), storeOptions (fileCanBeWritten))
        {
            file.addChangeListener (this);
        }

        ~SharedSettingsStore() override
        {
            file.removeChangeListener (this);
            save();

            if (instance == this)
                instance = nullptr;
        }

        static SharedSettingsStore& get()
        {
            if (instance == nullptr)
                instance = new SharedSettingsStore();

            return *instance;
        }

        static SharedSettingsStore* getIfOpen() noexcept
        {
            return instance;
        }

        static void close()
        {
            delete instance;
        }

        /** Writes the file if anything changed; the first failure of the run prints one line. */
        bool save()
        {
            stopTimer();

            if (! file.needsToBeSaved() || ! fileCanBeWritten)
                return ! file.needsToBeSaved();

            if (file.save())
                return true;

            if (! failureReported)
            {
                failureReported = true;
                printLine ("Amber Trace could not save its settings to \"" + file.getFile().getFullPathName()
                           + "\"; changes made now are lost when it ends.");
            }

            return false;
        }

    private:
        const bool fileCanBeWritten;

    public:
        juce::PropertiesFile file;

    private:
        static juce::PropertiesFile::Options storeOptions (bool canBeWritten)
        {
            auto options = AppProperties::getOptions();
            options.millisecondsBeforeSaving = -1;
            options.doNotSave = ! canBeWritten;
            return options;
        }

        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            if (file.needsToBeSaved() && ! isTimerRunning())
                startTimer (AppProperties::getOptions().millisecondsBeforeSaving);
        }

        void timerCallback() override
        {
            save();
        }

        bool failureReported = false;
        static SharedSettingsStore* instance;

        JUCE_DECLARE_NON_COPYABLE (SharedSettingsStore)
    };

    SharedSettingsStore* SharedSettingsStore::instance = nullptr;
}

AppProperties::~AppProperties()
{
    // An access object let go after the store was closed has nothing left to write.
    if (auto* store = SharedSettingsStore::getIfOpen())
        store->save();
}

juce::PropertiesFile* AppProperties::getUserSettings()
{
    return &SharedSettingsStore::get().file;
}

bool AppProperties::saveIfNeeded()
{
    return SharedSettingsStore::get().save();
}

juce::PropertiesFile::Options AppProperties::getOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "AmberTrace";
    options.filenameSuffix = "settings";
    options.folderName = {};
    options.osxLibrarySubFolder = "Preferences";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File AppProperties::getSettingsFile()
{
    const auto options = getOptions();
    return platform::getPreferencesFolder().getChildFile (options.applicationName + "." + options.filenameSuffix);
}

juce::File AppProperties::getUnreadableSettingsFile (const juce::File& settingsFile, juce::Time when)
{
    const auto name = settingsFile.getFileName() + ".unreadable-" + when.formatted ("%Y-%m-%d-%H%M%S");
    return settingsFile.getSiblingFile (name).getNonexistentSibling (false);
}

void AppProperties::closeSharedStore()
{
    SharedSettingsStore::close();
}

std::unique_ptr<AppProperties> createAppProperties()
{
    SharedSettingsStore::get();
    return std::unique_ptr<AppProperties> (new AppProperties());
}
