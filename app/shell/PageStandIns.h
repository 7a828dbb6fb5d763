#pragma once

#include "stores/LoadDisk.h"

#include <juce_gui_basics/juce_gui_basics.h>

// What the main page shows where a page of its own has not been built into the program yet.

/** The IR page's place: no list, but the load's client, and the codec's stages set up as the
    page sets them up. */
class StandInDiskView : public juce::Component,
                   public LoadDiskClient
{
public:
    StandInDiskView();

    void updateIRListContent() override     { ++listUpdates; }

    /** How often the IR list was asked to refresh. */
    int listUpdates = 0;
};

/** The firmware page's place: the version text and the backup time's refresh. */
class StandInFirmwareView : public juce::Component
{
public:
    StandInFirmwareView() = default;

    /** Refreshes the last backup's time before each load. */
    void updateBackupTime()                 { ++backupTimeUpdates; }

    /** The pedal's firmware version, as the pedal reports it. */
    juce::String currentFirmwareText;

    int backupTimeUpdates = 0;
};
