#include "VirtualDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace
{
Display* openDisplay()
{
    const char* name = std::getenv ("DISPLAY");
    if (name == nullptr || *name == 0)
        return nullptr;

    // A server whose last client has just left resets, and drops the connections that arrive
    // meanwhile; the next one is taken by the fresh server. Giving up on the first refusal would
    // let JUCE connect a moment later to a server without the atoms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    for (;;)
    {
        if (auto* display = XOpenDisplay (nullptr))
            return display;
        if (std::chrono::steady_clock::now() > deadline)
        {
            std::fprintf (stderr, "cannot connect to the display %s\n", name);
            std::abort();
        }
    }
}

Display* sharedDisplay()
{
    // Kept open for the whole run: the server forgets its atoms when its last client leaves.
    static Display* display = openDisplay();
    return display;
}
} // namespace

void prepareVirtualDisplay()
{
    auto* display = sharedDisplay();
    if (display == nullptr)
        return;

    const char* names[] = { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                            "WM_CHANGE_STATE", "WM_STATE" };
    for (auto* name : names)
        XInternAtom (display, name, False);
    XSync (display, False);
}

bool sendStackingNotice (unsigned long window)
{
    auto* display = sharedDisplay();
    if (display == nullptr || window == 0)
        return false;

    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, (Window) window, &attributes) == 0)
        return false;

    XEvent event {};
    event.xconfigure.type = ConfigureNotify;
    event.xconfigure.send_event = True;
    event.xconfigure.display = display;
    event.xconfigure.event = (Window) window;
    event.xconfigure.window = (Window) window;
    event.xconfigure.x = attributes.x;
    event.xconfigure.y = attributes.y;
    event.xconfigure.width = attributes.width;
    event.xconfigure.height = attributes.height;
    event.xconfigure.border_width = attributes.border_width;
    // Any sibling at all: the window has been restacked, and is the topmost one.
    event.xconfigure.above = (Window) window;
    event.xconfigure.override_redirect = attributes.override_redirect;
    XSendEvent (display, (Window) window, False, StructureNotifyMask, &event);
    XFlush (display);
    return true;
}
