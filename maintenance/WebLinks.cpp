/*
 * Builds the program's web addresses from user settings with fixed fallbacks, and opens pages
 * through one replaceable opener. Each getter reads its base from a new properties object, trims
 * it and strips trailing slashes. It keeps the base only if isUsableBaseAddress accepts it, and
 * page URLs are that base plus a path. openWebPage copies the test opener under its mutex and
 * calls it outside, or else uses the default browser.
 */
#include "maintenance/WebLinks.h"

#include "core/AppConstants.h"
#include "core/AppProperties.h"

#include <mutex>

namespace WebLinks
{

const char* const defaultWebSiteAddress    = "https://www.morvek.com";
const char* const defaultVersionApiAddress = "https://api.morvek.com";
const char* const defaultFileServerAddress = "https://files.morvek.com";

namespace
{
    std::mutex openerLock;
    std::function<void (const juce::URL&)> replacementOpener;

    juce::String withoutTrailingSlashes (juce::String address)
    {
        while (address.endsWithChar ('/'))
            address = address.dropLastCharacters (1);

        return address;
    }

    juce::String readBase (const juce::String& key, const char* fallback)
    {
        auto settings = createAppProperties();
        // Trailing slashes are stripped, so adding a path such as "/support/3" does not make a
        // double slash.
        const auto stored = withoutTrailingSlashes (settings->getUserSettings()->getValue (key).trim());

        return isUsableBaseAddress (stored) ? stored : juce::String (fallback);
    }
}

bool isUsableBaseAddress (const juce::String& address)
{
    // Whitespace or control characters would let the address say one thing and mean another,
    // and so would user information: JUCE reads "http://127.0.0.1:1@elsewhere" as a request to
    // 127.0.0.1 while the request goes elsewhere. No base has any use for an '@'.
    if (address.isEmpty() || address.containsAnyOf (" \t\r\n\\@"))
        return false;

    for (auto c : address)
        if (c < 0x20 || c == 0x7F)
            return false;

    if (! address.contains ("://"))
        return false;

    const auto scheme = address.upToFirstOccurrenceOf ("://", false, false).toLowerCase();
    const auto authority = address.fromFirstOccurrenceOf ("://", false, false)
                                  .upToFirstOccurrenceOf ("/", false, false)
                                  .upToFirstOccurrenceOf ("?", false, false)
                                  .upToFirstOccurrenceOf ("#", false, false);

    // The host without its port; a port is digits only.
    auto host = authority;

    // A ':' after the last ']' marks a port. So "[::1]" has no port, "[::1]:8080" has 8080, and
    // "host:" or "host:ab" is refused.
    if (authority.fromLastOccurrenceOf ("]", false, false).containsChar (':'))
    {
        const auto port = authority.fromLastOccurrenceOf (":", false, false);

        if (port.isEmpty() || ! port.containsOnly ("0123456789"))
            return false;

        host = authority.upToLastOccurrenceOf (":", false, false);
    }

    const auto isBracketed = host.startsWithChar ('[') && host.endsWithChar (']');

    // A host with a colon outside brackets, such as a bare "::1", is refused.
    if (host.isEmpty() || (host.containsChar (':') && ! isBracketed))
        return false;

    if (scheme == "https")
        return true;

    return scheme == "http" && host == "127.0.0.1";
}

juce::String getWebSiteAddress()     { return readBase (SETTINGS_KEY_WEB_SITE_ADDRESS, defaultWebSiteAddress); }
juce::String getVersionApiAddress()  { return readBase (SETTINGS_KEY_VERSION_API_ADDRESS, defaultVersionApiAddress); }
juce::String getFileServerAddress()  { return readBase (SETTINGS_KEY_FILE_SERVER_ADDRESS, defaultFileServerAddress); }

juce::URL getWebSitePage (const juce::String& pathAndQuery)    { return juce::URL (getWebSiteAddress() + pathAndQuery); }
juce::URL getVersionApiUrl (const juce::String& pathAndQuery)  { return juce::URL (getVersionApiAddress() + pathAndQuery); }
juce::URL getFileServerUrl (const juce::String& path)          { return juce::URL (getFileServerAddress() + path); }

juce::URL getSupportPage (int number)
{
    // For example, getSupportPage (3) gives the site base followed by "/support/3".
    return getWebSitePage ("/support/" + juce::String (number));
}

juce::URL getAboutPage()
{
    return getWebSitePage ("/about?type=1");
}

//==============================================================================
void openWebPage (const juce::URL& url)
{
    std::function<void (const juce::URL&)> opener;

    {
        const std::lock_guard<std::mutex> sl (openerLock);
        // The opener is copied under the lock and called outside it. An opener that calls
        // setPageOpenerForTesting then does not deadlock, and a replacement made meanwhile does
        // not destroy the opener that is running.
        opener = replacementOpener;
    }

    if (opener)
        opener (url);
    else
        url.launchInDefaultBrowser();
}

void setPageOpenerForTesting (std::function<void (const juce::URL&)> opener)
{
    const std::lock_guard<std::mutex> sl (openerLock);
    replacementOpener = std::move (opener);
}

} // namespace WebLinks
