#include "VirtualDisplay.h"

#include <X11/Xlib.h>

namespace
{
// When the last client of an earlier run has just left, the server is resetting: it drops a
// connection made then and starts afresh, without the atoms. JUCE opens its own connection a
// second time in that case and reaches the fresh server, so the atoms must be made there too.
Display* openDisplay()
{
    for (int attempt = 0; attempt < 2; ++attempt)
        if (auto* display = XOpenDisplay (nullptr))
            return display;
    return nullptr;
}
} // namespace

void prepareVirtualDisplay()
{
    // Kept open for the whole run: the server forgets its atoms when its last client leaves.
    static Display* display = openDisplay();
    if (display == nullptr)
        return;

    const char* names[] = { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                            "WM_CHANGE_STATE", "WM_STATE" };
    for (auto* name : names)
        XInternAtom (display, name, False);
    XSync (display, False);
}
