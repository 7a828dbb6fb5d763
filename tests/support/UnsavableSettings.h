#pragma once

#include <juce_core/juce_core.h>

/**
    While it exists, the settings cannot be saved: a folder stands where the settings file goes
    (chmod would not stop a test run as root). The store is closed on the way in, so the next
    user opens it afresh and meets the folder, and on the way out, after which the folder goes.
*/
class UnsavableSettings
{
public:
    UnsavableSettings();
    ~UnsavableSettings();

    /** Where the settings file should be (a folder while this exists). */
    const juce::File& getFile() const noexcept   { return file; }

    /** True when the folder could be made in the file's place. */
    bool isInPlace() const                       { return file.isDirectory(); }

private:
    juce::File file;

    JUCE_DECLARE_NON_COPYABLE (UnsavableSettings)
};
