#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/DesktopSession.h"
#include "platform/UserFolders.h"
#include "support/TemporaryFolder.h"
#include "support/TestProcess.h"

#include <cstdlib>

namespace
{
    juce::JUCEApplicationBase* noApplication() { return nullptr; }

    const TemporaryFolder* testHome = nullptr;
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
