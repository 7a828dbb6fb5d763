/*
 * Supplies the folders to search for mounted volumes: the test list if one is set, else the
 * colon-separated environment setting, else the platform's defaults. Every entry loses its
 * trailing slashes, and the list returned is never empty.
 */
#include "platform/VolumesRoot.h"

#include <mutex>

namespace platform
{

namespace
{
    std::mutex testRootsLock;
    juce::StringArray testRoots;

    juce::String withoutTrailingSlash (juce::String path)
    {
        // The length check keeps "/" itself; "/mnt/usb//" becomes "/mnt/usb".
        while (path.length() > 1 && path.endsWithChar ('/'))
            path = path.dropLastCharacters (1);
        return path;
    }
}

juce::StringArray getVolumesRoots()
{
    {
        const std::lock_guard<std::mutex> lock (testRootsLock);
        if (! testRoots.isEmpty())
            return testRoots;
    }

    juce::StringArray roots;

    if (auto* fromEnvironment = std::getenv (volumesRootsEnvironmentVariable); fromEnvironment != nullptr && *fromEnvironment != 0)
    {
        roots.addTokens (fromEnvironment, ":", {});
    }
    else
    {
       #if JUCE_MAC
        roots.add ("/Volumes");
       #else
        const auto user = juce::SystemStats::getLogonName();
        if (user.isNotEmpty())
        {
            roots.add ("/media/" + user);
            roots.add ("/run/media/" + user);
        }
        roots.add ("/media");
       #endif
    }

    // Drops the empty tokens that stray colons leave, as in "a::b".
    roots.removeEmptyStrings();
    for (auto& root : roots)
        root = withoutTrailingSlash (root);

    // A setting made only of colons, such as ":", leaves nothing, so "/media" is used.
    if (roots.isEmpty())
        roots.add ("/media");

    return roots;
}

juce::String getFirstVolumesRoot()
{
    return getVolumesRoots()[0];
}

void setVolumesRootsForTesting (const juce::StringArray& roots)
{
    const std::lock_guard<std::mutex> lock (testRootsLock);
    testRoots.clear();
    // Test roots are normalised the same way as the others, but empty entries are kept.
    for (auto root : roots)
        testRoots.add (withoutTrailingSlash (root));
}

} // namespace platform
