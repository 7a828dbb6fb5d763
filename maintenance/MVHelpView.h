#pragma once

#include "maintenance/FactoryReset.h"
#include "maintenance/WebLinkButton.h"
#include "ui/ButtonLookAndFeel.h"
#include "ui/MVTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The "Help" tab: a link to the maker's web site, the manual, the factory reset, the support
    address with a button that copies it, and a request for feedback. Its children sit at fixed
    places whatever the page's size.
*/
class MVHelpView : public juce::Component
{
public:
    MVHelpView();
    ~MVHelpView() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** After the factory reset's confirmation: refreshes the factory data when needed, then
        restores the pedal from it. fromBackup is what the last-data question passes on to the
        restore (false: the factory data). */
    void deviceFactoryReset (bool fromBackup);

    //==============================================================================
    /** The support address, as shown and copied (translated). */
    static juce::String getSupportAddress();

    WebLinkButton makerLink;
    std::unique_ptr<MVTextButton> copyButton, factoryResetButton, manualButton;

private:
    void copyClicked();
    void factoryResetClicked();

    ButtonLookAndFeel copyLook, factoryResetLook, manualLook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MVHelpView)
};
