#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

// All memory comes from the C heap through these routines. None of them returns null: running out
// of memory stops the process.

namespace varno {

/// Names the failed allocation site on the standard error stream and aborts.
[[noreturn]] void outOfMemory(const char* file = __builtin_FILE(),
                              int line = __builtin_LINE()) noexcept;

/// The bytes that `count` elements take. A size that overflows counts as running out of memory.
template <class T>
std::size_t byteSizeOf(std::size_t count) noexcept {
    std::size_t bytes = 0;
    // NOLINTNEXTLINE(bugprone-sizeof-expression): T may well be a pointer
    if (__builtin_mul_overflow(count, sizeof(T), &bytes))
        outOfMemory();
    return bytes;
}

/// Like `realloc`, for a block with a power-of-two `alignment` that stays the same for its whole
/// life. An alignment of 1 is plain `realloc`; with any other, a block that shrinks by less than a
/// factor of four stays where it is.
void* alignedReallocImpl(void* block, std::size_t size, std::size_t alignment) noexcept;

/// Frees a block of `alignedReallocImpl`. Null is ignored.
void alignedRelease(void* block, std::size_t alignment) noexcept;

/// Destroys an object of `mallocNew`, through any base with a virtual destructor. Null is ignored.
template <class T>
void destroyAndFree(T* object) noexcept {
    if (!object)
        return;
    void* block = object;
    if constexpr (std::is_polymorphic_v<T>)
        block = dynamic_cast<void*>(object); // a second base does not start where the block does
    object->~T();
    std::free(block);
}

struct Destroyer {
    template <class T>
    void operator()(T* object) const noexcept {
        destroyAndFree(object);
    }
};

/// The one owner of an object. References and raw pointers only ever borrow.
template <class T>
using Owned = std::unique_ptr<T, Destroyer>;

/// Builds an object on the C heap.
template <class T, class... Args>
Owned<T> mallocNew(Args&&... args) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    void* block = std::malloc(sizeof(T));
    if (!block)
        outOfMemory();
    return Owned<T>(new (block) T(std::forward<Args>(args)...));
}

} // namespace varno
