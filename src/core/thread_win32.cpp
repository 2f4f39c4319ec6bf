/*
 * Implements threads on Windows. The new thread borrows its start record, so the owner must join
 * it before freeing the record.
 */
#include "core/fatal.h"
#include "core/thread.h"

#include <windows.h>

#include <process.h>

namespace varno {
namespace {

unsigned __stdcall win32ThreadEntryPoint(void* record) {
    static_cast<ThreadStartRecord*>(record)->run();
    return 0;
}

} // namespace

// The C run-time's own entry, so that it sets up its per-thread state for the new thread.
void NativeThread::start(std::size_t stackSize) noexcept {
    require(stackSize <= 0xFFFFFFFF);
    // The flag makes the size the stack's reserved address space instead of its initially
    // committed memory.
    handle = _beginthreadex(nullptr, static_cast<unsigned>(stackSize), win32ThreadEntryPoint,
                            record.get(), STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    require(handle != 0);
}

void NativeThread::join() const noexcept {
    auto* thread = reinterpret_cast<HANDLE>(handle);
    require(WaitForSingleObject(thread, INFINITE) == WAIT_OBJECT_0);
    // The handle from _beginthreadex belongs to the caller and stays open after the thread ends.
    CloseHandle(thread);
}

std::uintptr_t currentThreadId() noexcept {
    return GetCurrentThreadId();
}

void yieldThread() noexcept {
    SwitchToThread();
}

int processorCount() noexcept {
    const DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    // A count of 0 signals failure.
    return count > 0 ? static_cast<int>(count) : 1;
}

} // namespace varno
