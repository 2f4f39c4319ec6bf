/*
 * Implements a byte stream over a block of memory behind the `IOStream` function table, plus a
 * signature test that works through such a table. The handle given to each stream function is a
 * `MemoryStreamState`, either a read-only view of the caller's bytes or an empty state whose block
 * grows as it is written. Reads, writes and seeks share one cursor, and `size` marks the end of
 * the valid bytes while `capacity` is what the block can hold.
 */
#include "image/core/io_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace ocrin {
namespace {

MemoryStreamState& stateOf(void* handle) noexcept {
    return *static_cast<MemoryStreamState*>(handle);
}

std::uint64_t mread(void* buffer, std::uint64_t size, std::uint64_t count, void* handle) {
    MemoryStreamState& state = stateOf(handle);
    if (size == 0 || count == 0 || state.cursor >= state.size)
        return 0;
    // Whole elements only: with 10 bytes left, size 4 and count 5, two elements are copied and 2
    // bytes stay unread. The division also keeps `count * size` from overflowing.
    count = std::min(count, (state.size - state.cursor) / size);
    std::memcpy(buffer, state.bytes + state.cursor, count * size);
    state.cursor += count * size;
    return count;
}

/// Grows the block to hold `needed` bytes. Only a block the stream owns, or none yet, may move.
bool reserve(MemoryStreamState& state, std::uint64_t needed) noexcept {
    if (needed <= state.capacity)
        return true;
    if (state.bytes && !state.ownsData)
        return false;
    // Doubling keeps repeated small writes from reallocating each time: a capacity of 10 asked for
    // 11 becomes 21. Where doubling would overflow, the exact need is taken.
    std::uint64_t capacity = state.capacity > (std::numeric_limits<std::uint64_t>::max() - 1) / 2
                                 ? needed
                                 : std::max(2 * state.capacity + 1, needed);
    if (capacity > std::numeric_limits<std::size_t>::max())
        return false;
    // `realloc` keeps the old block when it fails, so the state is changed only after the null
    // test.
    auto* grown = static_cast<std::uint8_t*>(std::realloc(state.bytes, capacity));
    if (!grown)
        return false;
    state.bytes = grown;
    state.capacity = capacity;
    state.ownsData = true;
    return true;
}

std::uint64_t mwrite(const void* buffer, std::uint64_t size, std::uint64_t count, void* handle) {
    MemoryStreamState& state = stateOf(handle);
    std::uint64_t bytes = 0;
    std::uint64_t end = 0;
    // Both overflow tests must come before `reserve`, which relies on a true `end`. A refused
    // write leaves cursor and size alone.
    if (state.readOnly || __builtin_mul_overflow(size, count, &bytes) ||
        __builtin_add_overflow(state.cursor, bytes, &end) || !reserve(state, end))
        return 0;
    if (bytes > 0)
        std::memcpy(state.bytes + state.cursor, buffer, bytes);
    state.cursor = end;
    // Overwriting in the middle keeps the length: size 10, cursor 4 and 3 bytes give end 7, and
    // size stays 10.
    state.size = std::max(state.size, end);
    return size == 0 ? 0 : count;
}

int mseek(void* handle, std::int64_t offset, int origin) {
    MemoryStreamState& state = stateOf(handle);
    const std::uint64_t base = origin == 1 ? state.cursor : origin == 2 ? state.size : 0;
    // Unsigned arithmetic wraps, so a target before the start shows up as one beyond the end.
    const std::uint64_t target = base + static_cast<std::uint64_t>(offset);
    // Tests whether the step back exceeds `base`. Adding 1 before negating keeps the smallest
    // `int64_t` from overflowing: offset -5 from base 4 gives 4 >= 4 and is refused, -4 gives 3
    // and lands on 0.
    const bool beforeStart = offset < 0 && static_cast<std::uint64_t>(-(offset + 1)) >= base;
    if (beforeStart || target > state.size)
        return -1;
    state.cursor = target;
    return 0;
}

std::int64_t mtell(void* handle) {
    const std::uint64_t cursor = stateOf(handle).cursor;
    return cursor < std::numeric_limits<std::int32_t>::max() ? static_cast<std::int64_t>(cursor)
                                                             : -1;
}

int meof(void* handle) {
    const MemoryStreamState& state = stateOf(handle);
    return state.cursor >= state.size ? 1 : 0;
}

} // namespace

constinit const IOStream memoryStream = {mread, mwrite, mseek, mtell, meof};

MemoryStreamState MemoryStreamState::over(std::span<const std::uint8_t> bytes) noexcept {
    MemoryStreamState state;
    // The stream never writes through a read-only state, so the cast gives nothing away.
    state.bytes = const_cast<std::uint8_t*>(bytes.data());
    state.size = bytes.size();
    return state;
}

MemoryStreamState MemoryStreamState::growing() noexcept {
    MemoryStreamState state;
    state.readOnly = false;
    return state;
}

// The source loses block and ownership together, so its destructor frees nothing.
MemoryStreamState::MemoryStreamState(MemoryStreamState&& other) noexcept
    : ownsData(std::exchange(other.ownsData, false)), readOnly(other.readOnly),
      bytes(std::exchange(other.bytes, nullptr)), size(std::exchange(other.size, 0)),
      cursor(std::exchange(other.cursor, 0)), capacity(std::exchange(other.capacity, 0)) {}

MemoryStreamState::~MemoryStreamState() {
    if (ownsData)
        std::free(bytes);
}

bool probeSignature(const IOStream& stream, void* handle,
                    std::span<const std::uint8_t> signature) noexcept {
    constexpr std::size_t longest = 16;
    const std::int64_t start = stream.tell(handle);
    if (start < 0 || signature.size() > longest)
        return false;
    std::uint8_t read[longest] = {};
    const std::uint64_t got = stream.read(read, 1, signature.size(), handle);
    // The position is restored even after a short read, so the next probe starts at the same byte.
    const bool rewound = stream.seek(handle, start, 0) == 0;
    return rewound && got == signature.size() &&
           std::equal(signature.begin(), signature.end(), read);
}

} // namespace ocrin
