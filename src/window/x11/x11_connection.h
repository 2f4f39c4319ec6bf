#pragma once

// As Xlib declares it; its header's macros stay out of the files that include this one.
// NOLINTNEXTLINE(bugprone-reserved-identifier): Xlib's own name
using Display = struct _XDisplay;

// The one connection to the X server that all windows of the process share. Older Xlibs lock
// nothing themselves unless the host asked them to, so every call on the connection is made in a
// `ScopedXlibLock`, the innermost lock of the window code: nothing that holds it may take another
// lock or call into the GUI.
//
// The connection lives in the host's process, so nothing that goes wrong on it may stop that
// process. Its protocol errors are dropped. Where the installed Xlib has a per-connection exit
// handler, a lost server marks the connection lost instead of exiting, provided that the
// process-wide handler for lost connections returns (Xlib's default one exits by itself).

namespace varno {

/// Holds the process-wide lock around Xlib calls on the shared connection for a scope. It is
/// recursive, and it is never destroyed: windows open and close on any thread.
class ScopedXlibLock {
public:
    ScopedXlibLock() noexcept;
    ~ScopedXlibLock();

    ScopedXlibLock(const ScopedXlibLock&) = delete;
    ScopedXlibLock& operator=(const ScopedXlibLock&) = delete;
};

/// Counts one more window on the connection, opening it for the first. Null, with nothing
/// counted, when no server can be reached or the open connection has been lost.
Display* acquireDisplay() noexcept;

/// Counts one window less, closing the connection after the last.
void releaseDisplay() noexcept;

/// True once the server of the open connection has gone away. Windows then make no more calls
/// on it than their own clean-up needs.
bool displayLost() noexcept;

} // namespace varno
