#include "VirtualDisplay.h"

#include <X11/Xlib.h>

void prepareVirtualDisplay()
{
    // Kept open for the whole run: the server forgets its atoms when its last client leaves.
    static Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    const char* names[] = { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                            "WM_CHANGE_STATE", "WM_STATE" };
    for (auto* name : names)
        XInternAtom (display, name, False);
    XSync (display, False);
}
