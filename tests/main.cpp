#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/DesktopSession.h"
#include "platform/UserFolders.h"
#include "support/TemporaryFolder.h"
#include "support/TestProcess.h"

#include <cstdlib>
#include <dlfcn.h>

namespace
{
    juce::JUCEApplicationBase* noApplication() { return nullptr; }

    const TemporaryFolder* testHome = nullptr;

    // JUCE loads the X libraries at run time and unloads them again when its window system
    // goes, before LeakSanitizer looks at the heap at exit. What Xlib keeps for the life of the
    // process (its resource database, locale and extension data) would then be reported from
    // an "<unknown module>" that no suppression can name. Loaded here once more and never
    // unloaded, they stay mapped, and their leaks carry their names.
    void keepRunTimeLoadedLibraries()
    {
        for (auto* name : { "libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXinerama.so.1",
                            "libXrender.so.1", "libXrandr.so.2" })
            dlopen (name, RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    }
}

void exitTestProcessNow (int status)
{
    if (testHome != nullptr)
        testHome->getFile().deleteRecursively();

    std::_Exit (status);
}

int main (int argc, char** argv)
{
    // JUCE treats a process with an application factory as a standalone app and only then
    // sets up Xlib for threads and installs its X error handlers; without them the first
    // harmless X error under Xvfb ends the process.
    juce::JUCEApplicationBase::createInstance = &noApplication;
    keepRunTimeLoadedLibraries();

    ::testing::InitGoogleTest (&argc, argv);

    // As the program does: the window manager's atoms exist before JUCE looks them up.
    platform::createWindowManagerAtoms();

    const juce::ScopedJuceInitialiser_GUI juce;

    // Nothing a test does may reach the real home folder.
    const TemporaryFolder home;
    platform::setUserFoldersRootForTesting (home.getFile());
    testHome = &home;

    const auto result = RUN_ALL_TESTS();

    juce::DeletedAtShutdown::deleteAll();
    return result;
}
