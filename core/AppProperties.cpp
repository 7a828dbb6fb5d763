#include "core/AppProperties.h"

#include "platform/UserFolders.h"

namespace
{
    // The store outlives every access object and is flushed when JUCE deletes its
    // DeletedAtShutdown objects (or earlier through closeSharedStore()).
    class SharedSettingsStore : public juce::DeletedAtShutdown
    {
    public:
        SharedSettingsStore()
            : file (AppProperties::getSettingsFile(), AppProperties::getOptions())
        {
        }

        ~SharedSettingsStore() override
        {
            file.saveIfNeeded();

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

        juce::PropertiesFile file;

    private:
        static SharedSettingsStore* instance;

        JUCE_DECLARE_NON_COPYABLE (SharedSettingsStore)
    };

    SharedSettingsStore* SharedSettingsStore::instance = nullptr;
}

AppProperties::~AppProperties()
{
    // An access object let go after the store was closed has nothing left to write.
    if (auto* store = SharedSettingsStore::getIfOpen())
        store->file.saveIfNeeded();
}

juce::PropertiesFile* AppProperties::getUserSettings()
{
    return &SharedSettingsStore::get().file;
}

bool AppProperties::saveIfNeeded()
{
    return SharedSettingsStore::get().file.saveIfNeeded();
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

void AppProperties::closeSharedStore()
{
    SharedSettingsStore::close();
}

std::unique_ptr<AppProperties> createAppProperties()
{
    SharedSettingsStore::get();
    return std::unique_ptr<AppProperties> (new AppProperties());
}
