#include "support/TemporaryFolder.h"

#include "platform/UserFolders.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Every fuzz target runs with JUCE set up once and with the user's folders in a temporary
// folder, as the test suite does.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    static const juce::ScopedJuceInitialiser_GUI juce;
    static const TemporaryFolder home;
    platform::setUserFoldersRootForTesting (home.getFile());
    return 0;
}
