#pragma once

#include <juce_core/juce_core.h>

namespace platform
{

/** The environment setting that replaces the system's volumes roots: one or more folders,
    separated by colons. Tests and trials point it at a folder of their own. */
inline constexpr const char* volumesRootsEnvironmentVariable = "AMBER_TRACE_VOLUMES";

/** The folders under which removable storage volumes get mounted, in the order they are
    searched: "/Volumes" on macOS; on Linux the automount folders ("/media/$USER",
    "/run/media/$USER", "/media"). The environment setting above replaces them. */
juce::StringArray getVolumesRoots();

/** The first of getVolumesRoots(), without a trailing slash. */
juce::String getFirstVolumesRoot();

/** Replaces the roots for the rest of the process (an empty list restores the system's).
    For tests. */
void setVolumesRootsForTesting (const juce::StringArray& roots);

} // namespace platform
