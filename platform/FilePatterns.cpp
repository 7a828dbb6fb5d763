/*
 * Turns a list of file patterns into one ';'-separated list that holds every upper- and lower-case
 * spelling of each pattern. anyCaseWildcard splits and trims the input. addSpellings then treats
 * each letter position as one bit of a counter and adds each spelling to a shared result, so a
 * spelling produced by two patterns appears once.
 */
#include "platform/FilePatterns.h"

namespace platform
{

namespace
{
    void addSpellings (const juce::String& pattern, juce::StringArray& into)
    {
        juce::Array<int> letterPositions;

        // Only characters whose upper and lower case differ count as letters, so '*' and '.' are
        // never flipped.
        for (int i = 0; i < pattern.length(); ++i)
            if (juce::CharacterFunctions::toUpperCase (pattern[i]) != juce::CharacterFunctions::toLowerCase (pattern[i]))
                letterPositions.add (i);

        // Patterns are short extensions; a bound keeps a long one from exploding.
        if (letterPositions.size() > 12)
        {
            into.addIfNotAlreadyThere (pattern);
            return;
        }

        // Each mask picks which letters to flip: "*.hrir" has 4 letters, so masks 0 to 15 give 16
        // spellings, and the 12-letter bound caps this at 4096.
        for (int mask = 0; mask < (1 << letterPositions.size()); ++mask)
        {
            auto spelling = pattern;

            // Mask 0 leaves the pattern as given, so the given spelling comes first.
            for (int bit = 0; bit < letterPositions.size(); ++bit)
            {
                if ((mask & (1 << bit)) == 0)
                    continue;

                const auto pos = letterPositions[bit];
                const auto c = pattern[pos];
                const auto flipped = juce::CharacterFunctions::isUpperCase (c) ? juce::CharacterFunctions::toLowerCase (c)
                                                                                : juce::CharacterFunctions::toUpperCase (c);
                // Splices the flipped character in at pos, leaving the rest of the spelling as
                // built so far.
                spelling = spelling.substring (0, pos) + juce::String::charToString (flipped) + spelling.substring (pos + 1);
            }

            into.addIfNotAlreadyThere (spelling);
        }
    }
}

juce::String anyCaseWildcard (const juce::String& patterns)
{
    const auto trimmed = patterns.trim();

    // Returns the caller's text untrimmed, since widening these patterns would change nothing.
    if (trimmed.isEmpty() || trimmed == "*" || trimmed == "*.*")
        return patterns;

    juce::StringArray given;
    // Double quotes group text, so a ';' or ',' inside quotes does not split a pattern.
    given.addTokens (trimmed, ";,", "\"");
    given.trim();
    given.removeEmptyStrings();

    juce::StringArray result;

    for (const auto& pattern : given)
        addSpellings (pattern, result);

    return result.joinIntoString (";");
}

} // namespace platform
