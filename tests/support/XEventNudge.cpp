/*
 * Keeps one extra Xlib connection, opened on first use through libX11 loaded at run time, and uses
 * it to post client messages to a test window by its X id. nudgeXWindow posts a message of its own
 * type, whose only effect is to make the window's own connection readable; askXWindowToClose posts
 * the window-manager request to close. Both return false for a zero id, or when the library, a
 * symbol or the display could not be had.
 */
#include "support/XEventNudge.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace
{
    // A second connection to the tests' X server, through libX11 loaded the way JUCE loads it,
    // kept for the life of the process.
    class SecondXConnection
    {
    public:
        SecondXConnection()
        {
            // On failure every pointer and the display stay null, so each later send returns
            // false.
            library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

            if (library == nullptr)
                return;

            openDisplay  = reinterpret_cast<decltype (&XOpenDisplay)>  (dlsym (library, "XOpenDisplay"));
            closeDisplay = reinterpret_cast<decltype (&XCloseDisplay)> (dlsym (library, "XCloseDisplay"));
            internAtom   = reinterpret_cast<decltype (&XInternAtom)>   (dlsym (library, "XInternAtom"));
            sendEvent    = reinterpret_cast<decltype (&XSendEvent)>    (dlsym (library, "XSendEvent"));
            sync         = reinterpret_cast<decltype (&XSync)>         (dlsym (library, "XSync"));

            // The display opens only when all five symbols were found, so later calls use them
            // unchecked; a null name opens the display that DISPLAY names.
            if (openDisplay != nullptr && closeDisplay != nullptr && internAtom != nullptr
                && sendEvent != nullptr && sync != nullptr)
                display = openDisplay (nullptr);

            if (display != nullptr)
            {
                // False makes the server create each atom when it does not exist yet.
                nudgeType = internAtom (display, "AMBER_TEST_INPUT_NUDGE", False);
                protocols = internAtom (display, "WM_PROTOCOLS", False);
                deleteWindow = internAtom (display, "WM_DELETE_WINDOW", False);
            }
        }

        ~SecondXConnection()
        {
            if (display != nullptr)
                closeDisplay (display);
        }

        bool nudge (unsigned long window)
        {
            return send (window, nudgeType, None);
        }

        bool askToClose (unsigned long window)
        {
            return send (window, protocols, deleteWindow);
        }

    private:
        bool send (unsigned long window, Atom type, Atom first)
        {
            // Without a connection nothing is sent, and the caller learns it through false.
            if (display == nullptr || type == None)
                return false;

            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.window = (Window) window;
            event.xclient.message_type = type;
            event.xclient.format = 32;
            event.xclient.data.l[0] = (long) first;
            event.xclient.data.l[1] = CurrentTime;
            // With propagation off and an empty mask, the event goes to the client that made the
            // window, whatever that client selects.
            sendEvent (display, (Window) window, False, NoEventMask, &event);

            // The server writes out every client's events before it reads further requests:
            // once a second round trip has come back, the event is on the window's socket.
            sync (display, False);
            sync (display, False);
            return true;
        }

        void* library = nullptr;
        decltype (&XOpenDisplay) openDisplay = nullptr;
        decltype (&XCloseDisplay) closeDisplay = nullptr;
        decltype (&XInternAtom) internAtom = nullptr;
        decltype (&XSendEvent) sendEvent = nullptr;
        decltype (&XSync) sync = nullptr;
        Display* display = nullptr;
        Atom nudgeType = None, protocols = None, deleteWindow = None;
    };

    SecondXConnection& secondConnection()
    {
        // The connection opens on the first call and closes at exit; a failed open is never tried
        // again.
        static SecondXConnection connection;
        return connection;
    }
}

bool nudgeXWindow (unsigned long window)
{
    // A zero id never opens the connection.
    return window != 0 && secondConnection().nudge (window);
}

bool askXWindowToClose (unsigned long window)
{
    return window != 0 && secondConnection().askToClose (window);
}
