/*
 * A hyperlink button whose click opens its page through WebLinks::openWebPage, and only when the
 * URL is well formed.
 */
#include "maintenance/WebLinkButton.h"

#include "maintenance/WebLinks.h"

WebLinkButton::WebLinkButton (const juce::String& linkText, const juce::URL& linkURL)
    : juce::HyperlinkButton (linkText, linkURL)
{
}

void WebLinkButton::clicked()
{
    if (getURL().isWellFormed())
        WebLinks::openWebPage (getURL());
}
