#pragma once

#include <juce_core/juce_core.h>

#include <set>

/**
    Names of IR files on the pedal and in export folders.

    The pedal's volume is FAT: "hall.hrir" and "Hall.hrir" name one file there, while Linux
    folders keep them apart. Names are therefore compared ignoring letter case everywhere, so
    that the program behaves the same on either.
*/
namespace IRFileNames
{
    /** The longest base name an import gives a new IR (a number suffix may follow). */
    constexpr int maxBaseNameLength = 15;

    /** True when a base name chosen or typed for an IR file cannot be used: it holds one of the
        characters file names cannot hold, or starts with "." and would make a hidden file, which
        no listing shows while it still counts toward the pedal's 1024 IRs. The refusal shows
        forbiddenFileNameMessage(). */
    bool isRefusedName (const juce::String& baseName);

    /** The first 15 characters of a base name (counted in code points). */
    juce::String cutBaseName (const juce::String& baseName);

    /** True when the two file names (or paths) name the same file on a volume that ignores
        letter case. */
    bool sameName (const juce::String& a, const juce::String& b);

    //==============================================================================
    /** A set of file names compared ignoring letter case. */
    class NameSet
    {
    public:
        NameSet() = default;

        /** The names of everything directly inside folder (files and folders). */
        static NameSet ofFolder (const juce::File& folder);

        void add (const juce::String& fileName)             { names.insert (key (fileName)); }
        void remove (const juce::String& fileName)          { names.erase (key (fileName)); }
        bool contains (const juce::String& fileName) const  { return names.count (key (fileName)) > 0; }

    private:
        static juce::String key (const juce::String& fileName)   { return fileName.toLowerCase(); }

        std::set<juce::String> names;
    };

    /** folder + baseName + extension, or, when that name is taken, baseName + " (n)" +
        extension with the first n from 1 whose name is free. */
    juce::File firstFreeFile (const juce::File& folder, const juce::String& baseName,
                              const juce::String& extension, const NameSet& taken);
}
