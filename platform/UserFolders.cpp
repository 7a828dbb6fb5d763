/*
 * Resolves the per-user folders the program writes to and reads the preferred languages from the
 * locale environment. A test override can move all the folders under one root. Each folder
 * function first asks overriddenFolder, which gives a child of the override root, or an empty File
 * when none is set. Otherwise macOS uses fixed places under Library, and other systems use XDG
 * variables through xdgFolder.
 */
#include "platform/UserFolders.h"

#include <mutex>

namespace platform
{

namespace
{
    std::mutex overrideLock;
    juce::File overrideRoot;

    juce::File overriddenFolder (const char* name)
    {
        const std::lock_guard<std::mutex> lock (overrideLock);
        // A default-constructed File marks no override; callers compare against it the same way.
        return overrideRoot == juce::File() ? juce::File() : overrideRoot.getChildFile (name);
    }

    juce::String environment (const char* name)
    {
        auto* value = std::getenv (name);
        return value != nullptr ? juce::String::fromUTF8 (value) : juce::String();
    }

    juce::File xdgFolder (const char* variable, const char* fallbackBelowHome)
    {
        const auto fromEnvironment = environment (variable);
        // An unset, empty or relative value is not absolute, so it falls back below home: with
        // XDG_CONFIG_HOME unset the result is ~/.config.
        if (juce::File::isAbsolutePath (fromEnvironment))
            return juce::File (fromEnvironment);

        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (fallbackBelowHome);
    }
}

juce::File getSystemLibraryFolder()
{
    if (auto folder = overriddenFolder ("Library"); folder != juce::File())
        return folder;
   #if JUCE_MAC
    return juce::File ("/Library");
   #else
    return xdgFolder ("XDG_DATA_HOME", ".local/share");
   #endif
}

juce::File getPreferencesFolder()
{
    if (auto folder = overriddenFolder ("Preferences"); folder != juce::File())
        return folder;
   #if JUCE_MAC
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Library/Preferences");
   #else
    return xdgFolder ("XDG_CONFIG_HOME", ".config");
   #endif
}

juce::File getDocumentsFolder()
{
    if (auto folder = overriddenFolder ("Documents"); folder != juce::File())
        return folder;
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

juce::File getCacheFolder()
{
    if (auto folder = overriddenFolder ("Cache"); folder != juce::File())
        return folder;
   #if JUCE_MAC
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Library/Caches");
   #else
    return xdgFolder ("XDG_CACHE_HOME", ".cache");
   #endif
}

void setUserFoldersRootForTesting (const juce::File& root)
{
    const std::lock_guard<std::mutex> lock (overrideLock);
    overrideRoot = root;
}

//==============================================================================
juce::StringArray getPreferredLanguages()
{
    juce::StringArray languages;

    // LANGUAGE is a priority list; the others hold one locale each. The "C" and "POSIX"
    // locales name no language.
    languages.addTokens (environment ("LANGUAGE"), ":", {});

    // Only the first non-empty of these is taken: LC_ALL wins over LC_MESSAGES, which wins over
    // LANG.
    for (auto* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        const auto value = environment (variable);
        if (value.isNotEmpty())
        {
            languages.add (value);
            break;
        }
    }

    // Drops empty tokens, such as those from "de::en". With LANGUAGE "de:en" and only LANG
    // "fr_FR.UTF-8" set, the result is de, en, fr_FR.UTF-8.
    languages.removeEmptyStrings();
    languages.removeString ("C");
    languages.removeString ("POSIX");
    languages.removeString ("C.UTF-8");
    return languages;
}

bool isPreferredLanguageChinese()
{
    // On an empty list, JUCE's operator[] gives an empty string, so the answer is false.
    return getPreferredLanguages()[0].startsWith ("zh");
}

} // namespace platform
