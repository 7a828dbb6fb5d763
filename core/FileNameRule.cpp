/*
 * Builds the file-name check, the translated message and the no-break spacing all from one string
 * of forbidden characters, so the three stay in step.
 */
#include "core/FileNameRule.h"

const juce::String forbiddenFileNameCharacters()
{
    return "\\/:*?\"<>|";
}

bool hasForbiddenFileNameCharacter (const juce::String& name)
{
    return name.containsAnyOf (forbiddenFileNameCharacters());
}

juce::String forbiddenFileNameMessage()
{
    // One key with the characters in it, so that a translation can place them.
    return TRANS ("File name cannot contain any of these characters: \\ / : * ? \" < > |");
}

juce::String keepForbiddenCharactersTogether (const juce::String& text)
{
    juce::StringArray characters;

    for (auto c : forbiddenFileNameCharacters())
        characters.add (juce::String::charToString (c));

    // Only the exact space-separated run of the nine characters is rewritten with U+00A0 between
    // them; any other text comes back unchanged.
    return text.replace (characters.joinIntoString (" "),
                         characters.joinIntoString (juce::String::charToString ((juce::juce_wchar) 0x00a0)));
}
