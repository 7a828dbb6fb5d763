#pragma once

#include "app/TabBarButtonLookAndFeel.h"
#include "irs/MVDiskView.h"
#include "maintenance/CheckUpdateThread.h"
#include "maintenance/MVFirmwareView.h"
#include "maintenance/MVHelpView.h"
#include "maintenance/MVSoftwareView.h"
#include "presets/MVPresetView.h"
#include "stores/PresetModel.h"
#include "ui/ButtonLookAndFeel.h"
#include "ui/MVSliderL.h"
#include "ui/MVTextButton.h"

#include <functional>
#include <memory>

/**
    The tabbed main page: two group tabs ("Manage", "Setting") over five page buttons, the five
    pages, the capacity of the pedal's volume, the pedal panel and the new-version marks.

    It builds and owns the pages. It installs the IR page's loaded callback (reading the preset
    files after a load) and shows the capacity the load measured. Message thread only.
*/
class MVManageView : public juce::Component,
                     public CheckUpdateThread::Listener
{
public:
    MVManageView();
    ~MVManageView() override;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;

    /** 1281 and 1283 refresh the IR list (both may have brought IRs); others are ignored. */
    void handleCommandMessage (int commandId) override;

    /** The automatic check's outcome shows only through the marks, at the next paint. */
    void checkUpdateFinishedWithResult (int, juce::var) override {}

    //==============================================================================
    /** The capacity callback: free and total bytes of the pedal's volume. */
    void showCapacity (juce::int64 freeBytes, juce::int64 totalBytes);

    /** The capacity text for free and total bytes: "10G/30G". */
    static juce::String formatCapacity (juce::int64 freeBytes, juce::int64 totalBytes);

    /** The bar's value for free and total bytes: used / total, 0 when total is 0 or less. */
    static double capacityFraction (juce::int64 freeBytes, juce::int64 totalBytes);

    //==============================================================================
    /** Shows the main page once the pedal's data is loaded (the main component's handler). After
        each load, while it is set, the IR page's loaded callback reads the pedal's preset files
        into the preset store, refreshes the preset rows and then calls it. */
    std::function<void()> onLoaded;

    /** The pedal's firmware version, shown on the pedal panel. */
    juce::String versionText;

    std::unique_ptr<juce::TextButton> manageTab, settingTab;
    std::unique_ptr<MVTextButton> presetButton, irButton, softwareButton, firmwareButton, helpButton;

    MVSliderL capacityBar;
    juce::Label capacityTitle, capacityText;

    MVPresetView presetView { this };
    MVDiskView diskView;
    MVHelpView helpView;
    MVSoftwareView softwareView;
    MVFirmwareView firmwareView;

private:
    void presetDataLoaded();

    void showPage (juce::Component& page);
    void manageClicked();
    void settingClicked();

    std::unique_ptr<TabBarButtonLookAndFeel> manageLookAndFeel, settingLookAndFeel;
    std::unique_ptr<ButtonLookAndFeel> buttonLookAndFeels[5];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MVManageView)
};
