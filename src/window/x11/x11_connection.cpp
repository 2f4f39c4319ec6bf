#include "window/x11/x11_connection.h"

#include "core/fatal.h"

// Before Xlib's internal header, whose `min` and `max` macros the standard library cannot stand.
#include <atomic>

#include <X11/XKBlib.h>
#include <X11/Xlibint.h>
#include <pthread.h>

// Newer Xlibs only. Weak, so that the library still loads where it is missing.
// NOLINTNEXTLINE(readability-redundant-declaration): redeclared weak
extern "C" void XSetIOErrorExitHandler(Display* display, void (*handler)(Display*, void*),
                                       void* userData) __attribute__((weak));

namespace varno {
namespace {

/// All of it but `lost` is guarded by the Xlib lock, which so guards counting, opening and
/// closing together: the last window's close cannot race the next one's open.
struct Connection {
    Display* display = nullptr;
    int windowCount = 0;
    std::atomic<bool> lost = false;
};

// Initialised statically: nothing of ours runs when the library is loaded or unloaded, a window
// opening on any thread can never meet a lock that is not there yet, and unloading leaves no
// memory behind.
constinit pthread_mutex_t xlibLock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
constinit Connection connection;

// Xlib 1.8 keeps its own display lock held by the thread that met the lost connection, and any
// other thread that calls it afterwards waits for good. That thread gives the lock back once the
// call has returned. The exit handler runs once per connection; Xlibs that gave the lock back
// themselves take the extra unlock as a no-op.
//
// Guarded by the Xlib lock: the handler runs inside a call on the connection, which holds it. So
// the plug-in needs no thread-local storage, whose blocks a host's threads would keep after the
// library is unloaded.
constinit Display* lostDuringCall = nullptr;

/// Every error on our connection is ours alone, and most come from a window that the host
/// destroyed, with its parent, before we heard of it. Xlib's default handler would exit.
Bool dropError(Display*, XErrorEvent*, xError*) {
    return False;
}

void dropErrorsOf(Display* display) {
    constexpr int largestErrorCode = 255; // the protocol's error code is a byte; 0 is no error
    for (int code = 1; code <= largestErrorCode; ++code)
        XESetWireToError(display, code, dropError);
}

void markLost(Display* display, void*) {
    connection.lost = true;
    lostDuringCall = display;
}

} // namespace

ScopedXlibLock::ScopedXlibLock() noexcept {
    require(pthread_mutex_lock(&xlibLock) == 0);
}

ScopedXlibLock::~ScopedXlibLock() {
    if (Display* display = lostDuringCall) {
        lostDuringCall = nullptr;
        XUnlockDisplay(display);
    }
    require(pthread_mutex_unlock(&xlibLock) == 0);
}

Display* acquireDisplay() noexcept {
    const ScopedXlibLock xlib;
    if (connection.windowCount == 0) {
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return nullptr;
        // A held key then sends no releases until it really goes up.
        XkbSetDetectableAutoRepeat(display, True, nullptr);
        dropErrorsOf(display);
        // Without this handler a lost server exits the process; the weak symbol tells whether
        // the installed Xlib has it.
        if (XSetIOErrorExitHandler)
            XSetIOErrorExitHandler(display, markLost, nullptr);
        connection.display = display;
        connection.lost = false;
    } else if (connection.lost) {
        return nullptr; // a new connection can only open once the windows of the dead one close
    }
    ++connection.windowCount;
    return connection.display;
}

void releaseDisplay() noexcept {
    const ScopedXlibLock xlib;
    require(connection.windowCount > 0);
    if (--connection.windowCount > 0)
        return;
    XCloseDisplay(connection.display);
    if (lostDuringCall == connection.display)
        lostDuringCall = nullptr; // nothing is left to unlock
    connection.display = nullptr;
}

bool displayLost() noexcept {
    return connection.lost;
}

} // namespace varno
