#pragma once

#include <juce_core/juce_core.h>

namespace platform
{

/** Where the program keeps what macOS keeps in the system Library folder (backups, factory
    data): the user's data folder ($XDG_DATA_HOME, else ~/.local/share) on Linux. */
juce::File getSystemLibraryFolder();

/** Where the settings file lives: the user's config folder ($XDG_CONFIG_HOME, else ~/.config)
    on Linux, ~/Library/Preferences on macOS. */
juce::File getPreferencesFolder();

/** The user's Documents folder. */
juce::File getDocumentsFolder();

/** A folder the program owns for things it can make again (IR previews): the user's cache
    folder ($XDG_CACHE_HOME, else ~/.cache) on Linux, ~/Library/Caches on macOS. */
juce::File getCacheFolder();

/** Puts every folder above under one root (Library, Preferences, Documents and Cache inside
    it); an empty File restores the real ones. For tests. */
void setUserFoldersRootForTesting (const juce::File& root);

//==============================================================================
/** The user's preferred languages, most preferred first, as the locale gives them
    ("zh_CN.UTF-8", "en_GB"...): the list in LANGUAGE, else LC_ALL, LC_MESSAGES, LANG. */
juce::StringArray getPreferredLanguages();

/** True when the first preferred language starts with "zh". */
bool isPreferredLanguageChinese();

} // namespace platform
