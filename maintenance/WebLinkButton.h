#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A hyperlink that opens its page through WebLinks::openWebPage, so that every page the
    program opens takes one road (which tests replace).
*/
class WebLinkButton : public juce::HyperlinkButton
{
public:
    WebLinkButton (const juce::String& linkText, const juce::URL& linkURL);

protected:
    void clicked() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WebLinkButton)
};
