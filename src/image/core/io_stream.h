#pragma once

#include <cstdint>
#include <span>

namespace ocrin {

/// The routines through which the codecs read (and the PNG writer writes) bytes, in the manner of
/// C's stdio. `handle` is the stream's own state.
struct IOStream {
    /// Whole items of `size` bytes read.
    std::uint64_t (*read)(void* buffer, std::uint64_t size, std::uint64_t count, void* handle);
    std::uint64_t (*write)(const void* buffer, std::uint64_t size, std::uint64_t count,
                           void* handle);
    /// `origin` 0 counts from the start, 1 from the current position, 2 from the end. 0 on
    /// success.
    int (*seek)(void* handle, std::int64_t offset, int origin);
    /// The position, or -1.
    std::int64_t (*tell)(void* handle);
    /// Non-zero at or past the end.
    int (*eof)(void* handle);
};

/// A stream over bytes in memory. Over a caller's bytes it only reads; a stream that owns its
/// bytes also grows as it is written.
struct MemoryStreamState {
    bool ownsData = false; // the bytes are released with `std::free` when the stream is done
    bool readOnly = true;  // the bytes belong to the caller
    std::uint8_t* bytes = nullptr;
    std::uint64_t size = 0; // of the valid bytes
    std::uint64_t cursor = 0;
    std::uint64_t capacity = 0; // allocated, for a stream that grows

    /// Reads the caller's bytes.
    static MemoryStreamState over(std::span<const std::uint8_t> bytes) noexcept;
    /// Starts empty and owns what is written to it.
    static MemoryStreamState growing() noexcept;
    MemoryStreamState() = default;
    MemoryStreamState(const MemoryStreamState&) = delete;
    MemoryStreamState& operator=(const MemoryStreamState&) = delete;
    MemoryStreamState(MemoryStreamState&&) noexcept;
    ~MemoryStreamState();
};

/// `mread`, `mwrite`, `mseek`, `mtell` and `meof`, for a `MemoryStreamState` handle.
extern const IOStream memoryStream;

/// Whether the next bytes are `signature`. The position is as it was afterwards, and a stream
/// that cannot go back there does not match.
bool probeSignature(const IOStream& stream, void* handle,
                    std::span<const std::uint8_t> signature) noexcept;

} // namespace ocrin
