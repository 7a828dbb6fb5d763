/*
 * Decodes the English or Chinese embedded file as UTF-8 and parses it into a case-sensitive
 * LocalisedStrings table; install releases that table to the framework, which takes ownership of
 * it as the current mappings.
 */
#include "resources/Translations.h"

#include "resources/BinaryData.h"

namespace translations
{
    juce::String getText (bool english)
    {
        return english ? juce::String::fromUTF8 (BinaryData::englishStrings, BinaryData::englishStringsSize)
                       : juce::String::fromUTF8 (BinaryData::chineseStrings, BinaryData::chineseStringsSize);
    }

    std::unique_ptr<juce::LocalisedStrings> create (bool english)
    {
        return std::make_unique<juce::LocalisedStrings> (getText (english), false);
    }

    void install (bool english)
    {
        juce::LocalisedStrings::setCurrentMappings (create (english).release());
    }
}
