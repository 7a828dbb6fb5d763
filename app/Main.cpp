/*
 * Starts the program only when a display can be opened, and through an instance lock only as the
 * single running copy; a second copy asks the first to show its window and exits with 1. The lock
 * lives on main's stack and reaches the application through a file-scope pointer that
 * createApplication reads, so the lock stays held until JUCE's main returns.
 */
#include "app/AmberTraceApplication.h"
#include "platform/DesktopSession.h"

#include <cstdio>

namespace
{
    // Stays null when the lock file could not be made; the application then runs without a lock.
    platform::InstanceLock* instanceLock = nullptr;

    juce::JUCEApplicationBase* createApplication()
    {
        auto* app = new AmberTraceApplication();
        app->routesQuitSignals = true;
        app->instanceLock = instanceLock;
        return app;
    }

    void printLine (const juce::String& line)
    {
        std::fputs ((line + "\n").toRawUTF8(), stderr);
    }
}

int main (int argc, char* argv[])
{
    // Without a display JUCE would assert and crash on its first window.
    if (! platform::canOpenDisplay())
    {
        printLine ("Amber Trace needs a graphical display; none was found.");
        return 1;
    }

    platform::createWindowManagerAtoms();

    platform::InstanceLock lock;

    switch (lock.acquire())
    {
        case platform::InstanceLock::Result::taken:
            instanceLock = &lock;
            break;

        case platform::InstanceLock::Result::heldByAnotherCopy:
            // The running copy keeps its window and brings it to the front.
            printLine ("Amber Trace is already running.");
            lock.askOtherCopyToShowItsWindow();
            return 1;

        case platform::InstanceLock::Result::cannotBeMade:
        {
            juce::StringArray tried;

            // Every path tried is listed so the message says where making the lock failed.
            for (const auto& file : platform::InstanceLock::getLockFilesToTry())
                tried.add (file.getFullPathName());

            printLine ("Amber Trace could not make its lock file (tried " + tried.joinIntoString (", ")
                       + "); it runs without checking for another copy.");
            break;
        }
    }

    // createApplication runs inside JUCE's main, after the switch has set instanceLock.
    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
