#include "platform/DesktopSession.h"

#include "platform/UserFolders.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform
{

bool canOpenDisplay()
{
    // Loaded the way JUCE loads it, so that nothing links against X before JUCE does.
    auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

    if (x11 == nullptr)
        return false;

    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    auto closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));

    bool opened = false;

    if (openDisplay != nullptr && closeDisplay != nullptr)
    {
        if (auto* display = openDisplay (nullptr))
        {
            opened = true;
            closeDisplay (display);
        }
    }

    dlclose (x11);
    return opened;
}

//==============================================================================
namespace
{
    juce::File& lockFolderForTesting()
    {
        static juce::File folder;
        return folder;
    }
}

InstanceLock::InstanceLock() = default;

InstanceLock::~InstanceLock()
{
    if (fd >= 0)
        ::close (fd);   // closing lets go of the lock
}

juce::File InstanceLock::getLockFile()
{
    auto folder = lockFolderForTesting();

    if (folder == juce::File())
    {
        const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
        folder = runtime.isNotEmpty() && juce::File::isAbsolutePath (runtime) && juce::File (runtime).isDirectory()
                     ? juce::File (runtime)
                     : getCacheFolder();
    }

    return folder.getChildFile ("AmberTrace.lock");
}

void InstanceLock::setLockFolderForTesting (const juce::File& folder)
{
    lockFolderForTesting() = folder;
}

bool InstanceLock::acquire()
{
    if (fd >= 0)
        return true;

    const auto file = getLockFile();
    file.getParentDirectory().createDirectory();

    fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);

    if (fd < 0)
        return false;

    if (::flock (fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close (fd);
        fd = -1;
        return false;
    }

    return true;
}

//==============================================================================
namespace
{
    int signalPipe[2] = { -1, -1 };

    // Ctrl+C, a polite kill, and the terminal that started the program being closed.
    constexpr int quitSignals[] = { SIGINT, SIGTERM, SIGHUP };

    void quitSignalHandler (int)
    {
        const char byte = 1;
        const auto saved = errno;
        [[maybe_unused]] const auto written = ::write (signalPipe[1], &byte, 1);
        errno = saved;
    }
}

void routeQuitSignals (std::function<void()> onQuit)
{
    if (signalPipe[0] < 0 && ::pipe2 (signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    juce::LinuxEventLoop::registerFdCallback (signalPipe[0], [onQuit] (int fd)
    {
        char buffer[16];
        while (::read (fd, buffer, sizeof (buffer)) > 0) {}

        if (onQuit)
            onQuit();
    });

    struct sigaction action {};
    action.sa_handler = quitSignalHandler;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (auto signalNumber : quitSignals)
        sigaction (signalNumber, &action, nullptr);
}

void stopRoutingQuitSignals()
{
    if (signalPipe[0] < 0)
        return;

    for (auto signalNumber : quitSignals)
        signal (signalNumber, SIG_DFL);
    juce::LinuxEventLoop::unregisterFdCallback (signalPipe[0]);
}

} // namespace platform
