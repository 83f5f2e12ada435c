// Waits for a window with the given title to appear on the X display and asks
// it to close, as a window manager's close box does (WM_DELETE_WINDOW).
//
//   klem_close_window <title> <seconds to wait>
//
// Exits 0 once the request is sent, 1 when no such window appeared in time.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace
{
// unique_ptr calls its deleter only for a non-null pointer, so a display that failed to open is
// never closed.
struct DisplayCloser
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Memory handed out by Xlib has to go back through XFree, not delete or free.
struct XFreeDeleter
{
    void operator()(void* data) const { XFree(data); }
};

// Prefers the UTF-8 title in _NET_WM_NAME and falls back to the older WM_NAME through XFetchName.
// A window with neither gives nullopt.
std::optional<std::string> TitleOf(Display* display, Window window)
{
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units, so 1024 reads up to 4096 bytes of title. A window
    // without the property also returns Success but leaves data null, hence the second check.
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count, &remaining,
                           &data) == Success &&
        data)
    {
        const std::unique_ptr<unsigned char, XFreeDeleter> owned(data);
        return std::string(reinterpret_cast<const char*>(data), count);
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name)
    {
        const std::unique_ptr<char, XFreeDeleter> owned(name);
        return std::string(name);
    }
    return std::nullopt;
}

bool IsShown(Display* display, Window window)
{
    XWindowAttributes attributes;
    // IsViewable requires the window and its ancestors to be mapped, so a window that is created
    // but not yet shown doesn't count.
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The first viewable window below parent whose title is title.
std::optional<Window> Find(Display* display, Window parent, const std::string& title)
{
    // XQueryTree insists on returning the root and the parent; neither is used.
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return std::nullopt;
    const std::unique_ptr<Window, XFreeDeleter> owned(children);
    for (unsigned int i = 0; i < count; ++i)
    {
        // An absent title compares unequal to every string, so untitled windows are passed over.
        // The match is exact, not a search for part of the title.
        if (TitleOf(display, children[i]) == title && IsShown(display, children[i]))
            return children[i];
        // Going down the tree is necessary because a window manager may wrap the program's window
        // in a frame, which leaves it no direct child of the root.
        if (const auto found = Find(display, children[i], title))
            return found;
    }
    return std::nullopt;
}

// Sends the message that asks a program to close its window itself, so that its own close handling
// runs; the window isn't destroyed from here.
void AskToClose(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 makes the data travel as longs, which is why data.l is filled: the protocol first,
    // then the time.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display, window, False, NoEventMask, &event);
    // XSendEvent only buffers the request; the flush sends it without waiting for the window to
    // close.
    XFlush(display);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: klem_close_window <title> <seconds>\n";
        return 2;
    }
    const std::string title = argv[1];
    // A steady clock keeps the wait unaffected by changes to the system time. Text that atoi reads
    // as 0 makes the deadline pass at once, and the program returns 1 without searching.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    const DisplayPtr display(XOpenDisplay(nullptr));
    if (!display)
    {
        std::cerr << "no X display\n";
        // A missing display shares code 2 with wrong usage, which keeps 1 for a window that didn't
        // appear.
        return 2;
    }
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (const auto window = Find(display.get(), DefaultRootWindow(display.get()), title))
        {
            // Give the toolkit a moment to finish mapping before it is asked.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            AskToClose(display.get(), *window);
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::cerr << "no window \"" << title << "\" appeared\n";
    return 1;
}
