#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

// The application object and its window come with the application shell. Until then the
// program only says so, so that the build and the start command can be tried end to end.
class AmberTraceApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override    { return "Amber Trace"; }
    const juce::String getApplicationVersion() override { return JUCE_APPLICATION_VERSION_STRING; }
    bool moreThanOneInstanceAllowed() override          { return false; }

    void initialise (const juce::String&) override
    {
        std::printf ("Amber Trace %s is built, but it has no window yet.\n", JUCE_APPLICATION_VERSION_STRING);
        std::fflush (stdout);
        quit();
    }

    void shutdown() override {}
};

START_JUCE_APPLICATION (AmberTraceApplication)
