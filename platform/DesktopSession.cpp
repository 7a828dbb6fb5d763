#include "platform/DesktopSession.h"

#include "platform/UserFolders.h"

#include <juce_events/juce_events.h>

#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <cstring>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform
{

namespace
{
    /** The program's own connection to the display DISPLAY names, opened on first use through
        libX11 loaded the way JUCE loads it (so that nothing links against X before JUCE does),
        and kept until the process ends; null when there is no display.

        One connection, never closed: an X server whose last client leaves resets, forgets its
        atoms and drops the clients that were still connecting. A check on a connection of its
        own, closed before the next one opens, would be that last client whenever the program
        starts alone on a display (a bare X session, a test's server), and JUCE would then find
        none of the atoms made after it. */
    struct ProgramDisplay
    {
        using InternAtom = unsigned long (*) (void*, const char*, int);
        using Sync = int (*) (void*, int);

        void* display = nullptr;
        InternAtom internAtom = nullptr;
        Sync sync = nullptr;

        static const ProgramDisplay& get()
        {
            static const ProgramDisplay instance;
            return instance;
        }

    private:
        ProgramDisplay()
        {
            auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

            if (x11 == nullptr)
                return;

            using OpenDisplay = void* (*) (const char*);
            auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
            internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
            sync = reinterpret_cast<Sync> (dlsym (x11, "XSync"));

            if (openDisplay != nullptr && internAtom != nullptr && sync != nullptr)
                display = openDisplay (nullptr);
        }
    };
}

bool canOpenDisplay()
{
    return ProgramDisplay::get().display != nullptr;
}

void createWindowManagerAtoms()
{
    // JUCE only looks these up, never creates them. Without a window manager nobody has, so the
    // window does not take part in the close protocol and JUCE reads its state through an atom
    // that does not exist ("BadAtom" on stderr). Atoms live as long as the X server, which the
    // program's own connection keeps from resetting.
    static const char* const names[] = {
        "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
        "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE",
        "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN", "_NET_FRAME_EXTENTS", "_NET_WORKAREA",
        "_MOTIF_WM_HINTS", "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_RESIZE",
        "_NET_WM_ACTION_FULLSCREEN", "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE"
    };

    const auto& x = ProgramDisplay::get();

    if (x.display == nullptr)
        return;

    for (auto* name : names)
        x.internAtom (x.display, name, 0 /* False: create it */);

    x.sync (x.display, 0);
}

//==============================================================================
namespace
{
    juce::File runtimeFolder()
    {
        const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
        return juce::File::isAbsolutePath (runtime) ? juce::File (runtime) : juce::File();
    }

    /** Opens the lock file without following a link, and only when it is this user's own:
        a file another user made in a shared folder is no place for this user's lock. */
    int openLockFile (const juce::File& file)
    {
        if (file == juce::File())
            return -1;

        const auto parent = file.getParentDirectory();

        if (! parent.isDirectory() && ! parent.createDirectory().wasOk())
            return -1;

        const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);

        if (fd < 0)
            return -1;

        struct stat info {};

        if (::fstat (fd, &info) != 0 || info.st_uid != ::geteuid() || ! S_ISREG (info.st_mode))
        {
            ::close (fd);
            return -1;
        }

        return fd;
    }

    bool makeSocketAddress (const juce::File& file, sockaddr_un& address)
    {
        const auto path = file.getFullPathName().toStdString();

        if (path.empty() || path.size() >= sizeof (address.sun_path))
            return false;

        address = {};
        address.sun_family = AF_UNIX;
        std::memcpy (address.sun_path, path.c_str(), path.size() + 1);
        return true;
    }
}

InstanceLock::InstanceLock (juce::Array<juce::File> lockFiles)
    : lockFilesToTry (std::move (lockFiles))
{
}

InstanceLock::~InstanceLock()
{
    stopListening();

    if (fd >= 0)
        ::close (fd);   // closing lets go of the lock
}

juce::Array<juce::File> InstanceLock::getLockFilesToTry()
{
    juce::Array<juce::File> files;

    if (const auto runtime = runtimeFolder(); runtime != juce::File())
        files.add (runtime.getChildFile ("AmberTrace.lock"));

    files.add (getCacheFolder().getChildFile ("AmberTrace.lock"));
    files.add (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("AmberTrace-" + juce::String ((int) ::geteuid()) + ".lock"));
    return files;
}

InstanceLock::Result InstanceLock::acquire()
{
    if (fd >= 0)
        return Result::taken;

    for (const auto& file : lockFilesToTry)
    {
        const auto opened = openLockFile (file);

        if (opened < 0)
            continue;

        if (::flock (opened, LOCK_EX | LOCK_NB) == 0)
        {
            fd = opened;
            lockFile = file;
            return Result::taken;
        }

        const auto held = errno == EWOULDBLOCK;
        ::close (opened);

        if (held)
        {
            lockFile = file;
            return Result::heldByAnotherCopy;
        }
    }

    return Result::cannotBeMade;
}

juce::File InstanceLock::getRequestSocket() const
{
    return lockFile == juce::File() ? juce::File() : lockFile.withFileExtension ("socket");
}

void InstanceLock::listenForShowRequests (std::function<void()> onRequest)
{
    sockaddr_un address;

    if (fd < 0 || listener >= 0 || ! makeSocketAddress (getRequestSocket(), address))
        return;

    // What is left there belongs to a copy that has ended: this copy holds the lock.
    ::unlink (address.sun_path);

    listener = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);

    if (listener < 0)
        return;

    if (::bind (listener, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
        || ::chmod (address.sun_path, 0600) != 0
        || ::listen (listener, 4) != 0)
    {
        ::close (listener);
        listener = -1;
        return;
    }

    juce::LinuxEventLoop::registerFdCallback (listener, [onRequest] (int socket)
    {
        bool asked = false;

        for (;;)
        {
            const auto connection = ::accept4 (socket, nullptr, nullptr, SOCK_CLOEXEC);

            if (connection < 0)
                break;

            // Any connection is the request; what it says does not matter.
            ::close (connection);
            asked = true;
        }

        if (asked && onRequest)
            onRequest();
    });
}

void InstanceLock::stopListening()
{
    if (listener < 0)
        return;

    juce::LinuxEventLoop::unregisterFdCallback (listener);
    ::close (listener);
    listener = -1;
    ::unlink (getRequestSocket().getFullPathName().toRawUTF8());
}

bool InstanceLock::askOtherCopyToShowItsWindow() const
{
    sockaddr_un address;

    if (fd >= 0 || ! makeSocketAddress (getRequestSocket(), address))
        return false;

    const auto socket = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (socket < 0)
        return false;

    // A copy that is stopped or hung never accepts: once its listen queue is full, a connect
    // would wait for it for ever. On a local socket the send time-out bounds the connect (and
    // any write); a copy that has not taken the request by then is not going to.
    const timeval limit { 2, 0 };

    const auto reached = ::setsockopt (socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof (limit)) == 0
                          && ::connect (socket, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
    ::close (socket);
    return reached;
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
