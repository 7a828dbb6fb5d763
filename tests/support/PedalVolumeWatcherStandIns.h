#pragma once

#include "app/PedalVolumeWatcher.h"
#include "irs/LoadDisk.h"

/** Stands in for the main component under the pedal volume watcher: records "appeared" and
    "disappeared" in order. */
struct VolumeEvents : public PedalVolumeWatcher::Target
{
    void pedalVolumeAppeared() override     { calls.add ("appeared"); }
    void pedalVolumeDisappeared() override  { calls.add ("disappeared"); }
    juce::StringArray calls;
};

/** Stands in for the IR page under the watcher, which only looks at the load running on it. */
struct IdleIRPage : public LoadDiskClient
{
    void updateIRListContent() override {}
};
