#pragma once

#include "link/DataListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A component that can reach the pedal link through a list of DataListeners.

    The firmware-update engine keeps the hub in its list and sends through it; the connected
    view derives from it and leaves its list empty. The listeners are not owned.
*/
class ParentComponet : public juce::Component
{
public:
    ParentComponet() = default;
    ~ParentComponet() override = default;

    /** Adds a listener once; adding it again changes nothing. */
    void addDataListener (DataListener* listener)       { dataListenerList.addIfNotAlreadyThere (listener); }

    /** Removes a listener; one that is not in the list is ignored. */
    void removeDataListener (DataListener* listener)    { dataListenerList.removeAllInstancesOf (listener); }

    /** The listeners, in the order they were added. */
    juce::Array<DataListener*> dataListenerList;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParentComponet)
};
