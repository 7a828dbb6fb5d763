#pragma once

/**
    Sends an X window an event of a type that nothing handles, through a second connection to
    the display, and returns once the server has written it to the window's own connection:
    that connection's socket then has data, so its program reads everything queued before it
    on the next turn of its loop. False when no second connection can be had.

    Kept apart from JUCE's headers: Xlib's macros (None, KeyPress, Window) clash with its names.
*/
bool nudgeXWindow (unsigned long window);
