#pragma once

/**
    Sends an X window an event of a type that nothing handles, through a second connection to
    the display, and returns once the server has written it to the window's own connection:
    that connection's socket then has data, so its program reads everything queued before it
    on the next turn of its loop. False when no second connection can be had.

    Kept apart from JUCE's headers: Xlib's macros (None, KeyPress, Window) clash with its names.
*/
bool nudgeXWindow (unsigned long window);

/** Sends an X window the window manager's close request (WM_DELETE_WINDOW), the same way, and
    returns once the server has written it to the window's own connection. */
bool askXWindowToClose (unsigned long window);
