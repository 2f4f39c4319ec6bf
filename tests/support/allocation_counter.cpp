/*
 * Counts each thread's heap requests by standing between callers and the allocator. A wrapped call
 * records its size through counted and then forwards to the matching __real_ function.
 * AllocationCounter saves the running totals when constructed and reports differences, so
 * overlapping counters don't disturb one another.
 */
#include "support/allocation_counter.h"

namespace {

thread_local std::size_t totalCalls = 0;
thread_local std::size_t totalBytes = 0;

std::size_t counted(std::size_t size) noexcept {
    ++totalCalls;
    totalBytes += size;
    return size;
}

} // namespace

// NOLINTBEGIN(bugprone-reserved-identifier): the linker's --wrap option dictates these names
extern "C" {

void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* block, std::size_t size);
// _Znwm and _Znam are the mangled names of operator new and operator new[].
void* __real__Znwm(std::size_t size);
void* __real__Znam(std::size_t size);

void* __wrap_malloc(std::size_t size) {
    return __real_malloc(counted(size));
}

void* __wrap_calloc(std::size_t count, std::size_t size) {
    counted(count * size);
    return __real_calloc(count, size);
}

void* __wrap_realloc(void* block, std::size_t size) {
    // Charges the full new size: growing 100 bytes to 150 adds 150.
    return __real_realloc(block, counted(size));
}

void* __wrap__Znwm(std::size_t size) {
    return __real__Znwm(counted(size));
}

void* __wrap__Znam(std::size_t size) {
    return __real__Znam(counted(size));
}
}
// NOLINTEND(bugprone-reserved-identifier)

namespace test {

AllocationCounter::AllocationCounter() noexcept
    : callsBefore(totalCalls), bytesBefore(totalBytes) {}

std::size_t AllocationCounter::calls() const noexcept {
    return totalCalls - callsBefore;
}

std::size_t AllocationCounter::bytes() const noexcept {
    return totalBytes - bytesBefore;
}

} // namespace test
