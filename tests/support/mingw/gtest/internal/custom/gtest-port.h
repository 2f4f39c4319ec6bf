#pragma once

// GoogleTest's own settings for MinGW's Win32 thread model, whose C++ library has no std::mutex:
// the one class of GoogleTest that needs it, here on a Win32 event instead. GoogleTest finds this
// file before its own empty one of the same name.

#include <windows.h>

namespace testing::internal {

/// Lets threads that GoogleTest starts wait until their controller releases them.
class Notification {
public:
    Notification() : event(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;
    ~Notification() { CloseHandle(event); }

    void Notify() { SetEvent(event); }
    void WaitForNotification() { WaitForSingleObject(event, INFINITE); }

private:
    HANDLE event;
};

} // namespace testing::internal

#define GTEST_HAS_NOTIFICATION_ 1
