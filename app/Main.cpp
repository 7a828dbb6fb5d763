#include "app/AmberTraceApplication.h"
#include "platform/DesktopSession.h"

#include <cstdio>

namespace
{
    juce::JUCEApplicationBase* createApplication()
    {
        auto* app = new AmberTraceApplication();
        app->routesQuitSignals = true;
        return app;
    }
}

int main (int argc, char* argv[])
{
    // Without a display JUCE would assert and crash on its first window.
    if (! platform::canOpenDisplay())
    {
        std::fputs ("Amber Trace needs a graphical display; none was found.\n", stderr);
        return 1;
    }

    platform::InstanceLock lock;

    // The running copy keeps its window; a second launch ends quietly.
    if (! lock.acquire())
        return 0;

    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
