// When a handler for a lost server returns, Xlib 1.8 unlocks its display's mutex once more than
// it locked it, on every connection, the test's own single-threaded ones too. Only the thread
// sanitizer notices; it is no fault of the code under test.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizer runtime looks for this name
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions() {
    return "mutex:libX11.so\n";
}
