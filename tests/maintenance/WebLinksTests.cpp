/*
 * Checks how web links are formed from base addresses kept in the user settings, and that a link
 * button opens its page through a replaceable opener. The Settings guard removes the three address
 * keys and resets the opener when it goes out of scope. Values set in one test therefore never
 * reach the next through the shared properties.
 */
#include "core/AppConstants.h"
#include "core/AppProperties.h"
#include "maintenance/WebLinkButton.h"
#include "maintenance/WebLinks.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
    struct Settings
    {
        ~Settings()
        {
            for (auto* key : { &SETTINGS_KEY_WEB_SITE_ADDRESS, &SETTINGS_KEY_VERSION_API_ADDRESS, &SETTINGS_KEY_FILE_SERVER_ADDRESS })
                createAppProperties()->getUserSettings()->removeValue (*key);

            WebLinks::setPageOpenerForTesting ({});
        }

        void set (const juce::String& key, const juce::String& value)
        {
            createAppProperties()->getUserSettings()->setValue (key, value);
        }
    };
}

TEST (WebLinks, Defaults)
{
    Settings settings;
    // With nothing stored, each link is the built-in base address followed by the path and query
    // it was given.
    EXPECT_EQ (WebLinks::getSupportPage (2).toString (true), "https://www.morvek.com/support/2");
    EXPECT_EQ (WebLinks::getAboutPage().toString (true), "https://www.morvek.com/about?type=1");
    EXPECT_EQ (WebLinks::getVersionApiUrl ("/x?y=1").toString (true), "https://api.morvek.com/x?y=1");
    EXPECT_EQ (WebLinks::getFileServerUrl ("/Duskwave/AmberTrace.zip").toString (true),
               "https://files.morvek.com/Duskwave/AmberTrace.zip");
}

TEST (WebLinks, BaseAddressesFromTheSettings)
{
    struct Case { const char* value; const char* used; };

    const Case cases[]
    {
        { "https://mirror.example.org", "https://mirror.example.org" },
        { "https://mirror.example.org/", "https://mirror.example.org" },
        { "HTTPS://mirror.example.org", "HTTPS://mirror.example.org" },
        { "http://127.0.0.1:8123", "http://127.0.0.1:8123" },
        { "http://127.0.0.1", "http://127.0.0.1" },
        { "http://mirror.example.org", "https://www.morvek.com" },
        { "http://localhost:8123", "https://www.morvek.com" },
        { "http://127.0.0.1.example.org", "https://www.morvek.com" },
        { "ftp://127.0.0.1", "https://www.morvek.com" },
        { "file:///etc/passwd", "https://www.morvek.com" },
        { "https://", "https://www.morvek.com" },
        { "https://user@example.org", "https://www.morvek.com" },
        { "http://127.0.0.1:1@localhost:8123", "https://www.morvek.com" },
        { "https://127.0.0.1@example.org", "https://www.morvek.com" },
        { "http://127.0.0.1:8123/@x", "https://www.morvek.com" },
        { "http://127.0.0.1:8123:80", "https://www.morvek.com" },
        { "http://127.0.0.1:http", "https://www.morvek.com" },
        { "http://127.0.0.1:", "https://www.morvek.com" },
        { "http://localhost?127.0.0.1", "https://www.morvek.com" },
        { "https://[::1]:8443", "https://[::1]:8443" },
        { "https://a b.org", "https://www.morvek.com" },
        { "www.morvek.com", "https://www.morvek.com" },
        { "", "https://www.morvek.com" },
    };

    Settings settings;

    for (auto& c : cases)
    {
        settings.set (SETTINGS_KEY_WEB_SITE_ADDRESS, c.value);
        EXPECT_EQ (WebLinks::getWebSiteAddress(), c.used) << c.value;
    }

    // The API and file server addresses have their own keys and are read independently of the web
    // site address.
    settings.set (SETTINGS_KEY_VERSION_API_ADDRESS, "http://127.0.0.1:9001");
    settings.set (SETTINGS_KEY_FILE_SERVER_ADDRESS, "https://files.example.org");
    EXPECT_EQ (WebLinks::getVersionApiAddress(), "http://127.0.0.1:9001");
    EXPECT_EQ (WebLinks::getFileServerAddress(), "https://files.example.org");
}

TEST (WebLinks, PagesOpenThroughTheOpener)
{
    Settings settings;
    settings.set (SETTINGS_KEY_WEB_SITE_ADDRESS, "http://127.0.0.1:8000");

    juce::StringArray opened;
    // The replacement opener only records the URL text, so the test can see what would have been
    // opened.
    WebLinks::setPageOpenerForTesting ([&] (const juce::URL& url) { opened.add (url.toString (true)); });

    WebLinkButton link ("Download Firmware >", WebLinks::getSupportPage (2));
    link.triggerClick();
    // The opener is expected to run only once messages are pumped, so the test waits for it with a
    // bounded pump.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return opened.size() > 0; }));
    // The link was made after the setting changed, so its page uses the local base address.
    EXPECT_EQ (opened, juce::StringArray ("http://127.0.0.1:8000/support/2"));
}
