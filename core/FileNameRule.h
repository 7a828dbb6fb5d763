#pragma once

#include <juce_core/juce_core.h>

/** The characters a file name typed or chosen by the user may not hold: \ / : * ? " < > | */
const juce::String forbiddenFileNameCharacters();

/** True when the name holds one of the forbidden characters. */
bool hasForbiddenFileNameCharacter (const juce::String& name);

/** "File name cannot contain any of these characters: " and the nine characters, separated by
    spaces: translated as one text. */
juce::String forbiddenFileNameMessage();

/** text with the nine characters of forbiddenFileNameMessage() joined by no-break spaces
    instead of spaces, so that a message laid out in lines never breaks the list and leaves its
    last character alone on a line. Other text is unchanged. */
juce::String keepForbiddenCharactersTogether (const juce::String& text);
