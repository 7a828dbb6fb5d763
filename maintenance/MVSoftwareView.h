#pragma once

#include "maintenance/CheckUpdate.h"
#include "maintenance/RechoosableComboBox.h"
#include "maintenance/WebLinkButton.h"
#include "ui/ButtonLookAndFeel.h"
#include "ui/MVTextButton.h"
#include "ui/NoBordsLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The "Software" tab: the font size and the interface language (both for the next start),
    the program's version with a new-version mark on "Check update", and the maker's about page.
*/
class MVSoftwareView : public juce::Component
{
public:
    MVSoftwareView();
    ~MVSoftwareView() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Stores "Language" = "en" (english) or "cn" and saves the settings. */
    static void setLanguage (bool english);

    //==============================================================================
    WebLinkButton aboutLink;
    RechoosableComboBox fontSizeBox, languageBox;
    MVTextButton checkUpdateButton;

    /** The check behind "Check update". */
    CheckUpdate checkUpdate { true };

private:
    void fontSizeChanged();
    void languageChanged();

    NoBordsLookAndFeel fontSizeLook, languageLook;
    ButtonLookAndFeel checkUpdateLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MVSoftwareView)
};
