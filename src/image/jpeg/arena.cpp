/*
 * Hands out aligned memory from a linked list of heap blocks and frees it only as a whole. A
 * request takes the first block with room, searching from the newest, and otherwise adds a block
 * at the head.
 */
#include "image/jpeg/arena.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace ocrin::jpeg {

namespace {

constexpr std::size_t roundUp(std::size_t value, std::size_t multiple) noexcept {
    return (value + multiple - 1) / multiple * multiple;
}

/// Large requests get a block of their own, in steps that keep the heap's pieces few.
constexpr std::size_t largeBlockStep = 2048;

} // namespace

void* Arena::allocate(std::size_t bytes, bool zero) noexcept {
    // Keeps the rounding and the added header size from wrapping around.
    if (bytes > SIZE_MAX / 2)
        return nullptr;
    // A request for zero bytes still takes 16, so each result has its own address.
    const std::size_t size = roundUp(std::max<std::size_t>(bytes, 1), alignment);

    Block* block = newest;
    while (block && block->used + size > block->capacity)
        block = block->next;

    if (!block) {
        // A request for 40000 bytes gets a block of 20 x 2048 = 40960.
        const std::size_t capacity = std::max(blockBytes, roundUp(size, largeBlockStep));
        void* memory = std::malloc(sizeof(Block) + capacity);
        if (!memory)
            return nullptr;
        block = new (memory) Block{newest, 0, capacity};
        newest = block;
    }

    std::uint8_t* result = reinterpret_cast<std::uint8_t*>(block + 1) + block->used;
    block->used += size;
    if (zero)
        std::memset(result, 0, size);
    return result;
}

void Arena::release() noexcept {
    while (newest) {
        Block* next = newest->next;
        std::free(newest);
        newest = next;
    }
}

} // namespace ocrin::jpeg
