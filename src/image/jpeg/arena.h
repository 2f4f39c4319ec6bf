#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The memory of one JPEG decode: every table and buffer is carved out of a few large blocks from
// the C heap, and all of them are released together.

namespace ocrin::jpeg {

/// The deleter of blocks from `std::malloc`.
struct FreeBlock {
    void operator()(void* block) const noexcept { std::free(block); }
};

/// Serves many requests from a handful of heap blocks and releases them all at once, when it is
/// destroyed or asked to. Every record it hands out is aligned for any scalar or SSE type. Not for
/// sharing between threads.
class Arena {
public:
    /// Records are aligned to this many bytes, which suits 128-bit vector loads too.
    static constexpr std::size_t alignment = 16;
    /// Room of a block that is not taken for one large request alone.
    static constexpr std::size_t blockBytes = 32512;

    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena() { release(); }

    /// Null when the heap refuses. The bytes are zero only when `zero` asks for it.
    void* allocate(std::size_t bytes, bool zero) noexcept;

    template <class T>
    T* allocateArray(std::size_t count, bool zero) noexcept {
        static_assert(alignof(T) <= alignment);
        if (count > SIZE_MAX / sizeof(T))
            return nullptr;
        return static_cast<T*>(allocate(count * sizeof(T), zero));
    }

    void release() noexcept;

private:
    struct alignas(alignment) Block {
        Block* next;
        std::size_t used;     // bytes of `capacity` handed out, a multiple of `alignment`
        std::size_t capacity; // bytes after the header
    };

    Block* newest = nullptr;
};

} // namespace ocrin::jpeg
