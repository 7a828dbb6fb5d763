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
