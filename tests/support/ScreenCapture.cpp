#include "ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
// The resource mask of a connection is declared only in the library's own display structure.
#include <X11/Xlibint.h>

namespace screen
{
namespace
{
Display* display()
{
    // One connection for the whole run, as the virtual display's atoms need.
    static Display* d = XOpenDisplay (nullptr);
    return d;
}

// Other programs on the display open and close windows while a test walks the tree: a window
// listed by one request may be gone by the next, and the default handler of the error that
// answers would end the process. While one of these is alive, a vanished window on this
// connection is only a window that no longer exists; any other error goes where it went before.
class VanishedWindowsAllowed
{
public:
    VanishedWindowsAllowed() { previous = XSetErrorHandler (&handle); }
    ~VanishedWindowsAllowed()
    {
        XSync (display(), False);
        XSetErrorHandler (previous);
    }

private:
    static inline XErrorHandler previous = nullptr;

    static int handle (Display* d, XErrorEvent* error)
    {
        if (d == display() && (error->error_code == BadWindow || error->error_code == BadDrawable))
            return 0;
        return previous != nullptr ? previous (d, error) : 0;
    }
};

void collect (Display* d, Window w, std::vector<unsigned long>& out)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (d, w, &root, &parent, &children, &count) == 0)
        return;
    for (unsigned int i = 0; i < count; ++i)
    {
        out.push_back (children[i]);
        collect (d, children[i], out);
    }
    if (children != nullptr)
        XFree (children);
}
} // namespace

juce::Image captureWindow (unsigned long window)
{
    auto* d = display();
    if (d == nullptr || window == 0)
        return {};
    XSync (d, False);

    XWindowAttributes attributes {};
    if (XGetWindowAttributes (d, (Window) window, &attributes) == 0 || attributes.width <= 0 || attributes.height <= 0)
        return {};

    XImage* x = XGetImage (d, (Window) window, 0, 0, (unsigned int) attributes.width, (unsigned int) attributes.height,
                           AllPlanes, ZPixmap);
    if (x == nullptr)
        return {};

    juce::Image image (juce::Image::ARGB, attributes.width, attributes.height, false, juce::SoftwareImageType());
    {
        juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
        for (int py = 0; py < attributes.height; ++py)
            for (int px = 0; px < attributes.width; ++px)
            {
                const auto p = XGetPixel (x, px, py);
                data.setPixelColour (px, py, juce::Colour ((juce::uint8) ((p & x->red_mask) >> 16), (juce::uint8) ((p & x->green_mask) >> 8),
                                                           (juce::uint8) (p & x->blue_mask), (juce::uint8) 255));
            }
    }
    XDestroyImage (x);
    return image;
}

std::vector<unsigned long> allWindows()
{
    std::vector<unsigned long> out;
    if (auto* d = display())
    {
        const VanishedWindowsAllowed allowed;
        XSync (d, False);
        collect (d, DefaultRootWindow (d), out);
    }
    return out;
}

std::vector<unsigned long> windowsBelow (unsigned long window)
{
    std::vector<unsigned long> out;
    if (auto* d = display(); d != nullptr && window != 0)
    {
        const VanishedWindowsAllowed allowed;
        XSync (d, False);
        collect (d, (Window) window, out);
    }
    return out;
}

unsigned long clientOf (unsigned long window)
{
    // Every client's ids share the bits outside the server's resource mask, the same for all.
    auto* d = display();
    const unsigned long mask = d != nullptr ? (unsigned long) ((struct _XDisplay*) d)->resource_mask : 0x1ffffful;
    return window & ~mask;
}

std::vector<unsigned long> drawableWindows()
{
    std::vector<unsigned long> out;
    if (auto* d = display())
        for (auto w : allWindows())
        {
            // A window closed since the walk is not drawable now.
            const VanishedWindowsAllowed allowed;
            XWindowAttributes attributes {};
            if (XGetWindowAttributes (d, (Window) w, &attributes) != 0 && attributes.c_class == InputOutput)
                out.push_back (w);
        }
    return out;
}
} // namespace screen
