#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/**
    The maker's web addresses and the one road by which the program opens a web page.

    Three base addresses come from the settings ("WebSiteAddress", "VersionApiAddress",
    "FileServerAddress") so that a reseller's mirror or a local trial server can stand in for
    the maker's. A base is taken only when it is https, or plain http on 127.0.0.1; anything
    else (another scheme, http to another host, an unreadable text) falls back to the default.

    The bases are read from the settings: message thread only. Code that fetches on another
    thread takes its address on the message thread first.
*/
namespace WebLinks
{
    /** "https://www.morvek.com", "https://api.morvek.com", "https://files.morvek.com". */
    extern const char* const defaultWebSiteAddress;
    extern const char* const defaultVersionApiAddress;
    extern const char* const defaultFileServerAddress;

    /** True when the text may serve as a base address: https with a host, or http on 127.0.0.1. */
    bool isUsableBaseAddress (const juce::String& address);

    /** The base addresses in use, without a trailing slash. */
    juce::String getWebSiteAddress();
    juce::String getVersionApiAddress();
    juce::String getFileServerAddress();

    /** A page of the maker's web site; the path starts with "/" and may carry a query. */
    juce::URL getWebSitePage (const juce::String& pathAndQuery);

    /** A request path on the version web service. */
    juce::URL getVersionApiUrl (const juce::String& pathAndQuery);

    /** A file on the factory data's file server. */
    juce::URL getFileServerUrl (const juce::String& path);

    /** The support pages "/support/1" (manual), "/support/2" (firmware), "/support/3" (software). */
    juce::URL getSupportPage (int number);

    /** The maker's "about" page, "/about?type=1". */
    juce::URL getAboutPage();

    //==============================================================================
    /** Opens the page in the user's browser (or hands it to the opener set for tests). */
    void openWebPage (const juce::URL& url);

    /** Puts a function in place of the browser; an empty one restores it. For tests. */
    void setPageOpenerForTesting (std::function<void (const juce::URL&)> opener);
}
