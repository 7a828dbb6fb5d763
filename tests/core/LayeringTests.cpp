#include "support/SourceTree.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

// The program's folders include only the folders below them. Reading every include of the
// program's own sources keeps that true as files are added and moved.
namespace
{
    // Each folder, with the folders it may include besides itself.
    const std::map<juce::String, std::set<juce::String>>& allowedEdges()
    {
        static const std::map<juce::String, std::set<juce::String>> edges {
            { "app",         { "presets", "irs", "maintenance", "ui", "stores", "link", "codec", "core", "resources", "platform" } },
            { "presets",     { "ui", "stores", "link", "codec", "core", "resources", "platform" } },
            { "irs",         { "ui", "stores", "link", "codec", "core", "resources", "platform" } },
            { "maintenance", { "ui", "stores", "link", "codec", "core", "resources", "platform" } },
            { "ui",          { "stores", "link", "codec", "core", "resources", "platform" } },
            { "stores",      { "codec", "core", "resources", "platform" } },
            { "link",        { "codec", "core", "resources", "platform" } },
            { "codec",       { "core", "resources", "platform" } },
            { "core",        { "resources", "platform" } },
            { "resources",   { "platform" } },
            { "platform",    {} },
        };
        return edges;
    }

    struct Include
    {
        juce::String file, included;
    };

    std::vector<Include> findIncludesOfProgramFolders (const juce::String& folder)
    {
        static const std::regex include (R"(^\s*#\s*include\s*"([A-Za-z_]+)/[^"]+")");
        std::vector<Include> found;

        for (const auto& entry : juce::RangedDirectoryIterator (sourceTree().getChildFile (folder), true, "*.cpp;*.h;*.S"))
        {
            juce::StringArray lines;
            lines.addLines (entry.getFile().loadFileAsString());

            for (const auto& line : lines)
            {
                const auto text = line.toStdString();
                std::smatch match;

                if (std::regex_search (text, match, include) && allowedEdges().count (juce::String (match[1].str())) > 0)
                    found.push_back ({ entry.getFile().getRelativePathFrom (sourceTree()), match[1].str() });
            }
        }

        return found;
    }
}

TEST (Layering, EveryFolderIncludesOnlyTheFoldersBelowIt)
{
    int includesRead = 0;

    for (const auto& [folder, allowed] : allowedEdges())
    {
        for (const auto& include : findIncludesOfProgramFolders (folder))
        {
            ++includesRead;

            if (include.included != folder)
            {
                EXPECT_TRUE (allowed.count (include.included) > 0)
                    << include.file << " includes " << include.included << "/, which " << folder << "/ may not include";
            }
        }
    }

    // The test reads the real tree: an empty read would pass for nothing.
    EXPECT_GT (includesRead, 100);
}

TEST (Layering, NothingBelowTheUserInterfaceOpensTheMessageBox)
{
    // The program's message box is declared with the shared constants in core/ but built in
    // ui/: code below ui/ that calls it opens a window from a layer that has none, which no
    // include shows. Such code reports to its caller, and the caller shows the alert.
    static const std::regex call (R"((->|\.)\s*getMVAlertWindow\b)");
    int filesRead = 0;

    for (const auto* folder : { "stores", "link", "codec", "core", "resources", "platform" })
    {
        for (const auto& entry : juce::RangedDirectoryIterator (sourceTree().getChildFile (folder), true, "*.cpp;*.h"))
        {
            ++filesRead;
            juce::StringArray lines;
            lines.addLines (entry.getFile().loadFileAsString());

            for (const auto& line : lines)
                EXPECT_FALSE (std::regex_search (line.toStdString(), call))
                    << entry.getFile().getRelativePathFrom (sourceTree()) << " opens the message box: " << line;
        }
    }

    EXPECT_GT (filesRead, 50);
}
