#pragma once

#include <juce_core/juce_core.h>

/** The two embedded translation files (English, Simplified Chinese). */
namespace translations
{
    /** The text of the English or the Chinese file. */
    juce::String getText (bool english);

    /** A translation table made from one of the files; keys compared case-sensitively. */
    std::unique_ptr<juce::LocalisedStrings> create (bool english);

    /** Makes one of the files the framework's current translation table. */
    void install (bool english);
}
