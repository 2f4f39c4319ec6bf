/*
 * Builds aligned blocks on top of malloc by over-allocating and keeping a header in front of the
 * block. Resizing and releasing read that header to find the size and the pointer that free needs.
 * Blocks of alignment 1 have no header, so a block must come back with the alignment it was made
 * with.
 */
#include "core/allocation.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace varno {
namespace {

/// Sits right before an aligned block. Copied in and out, because small alignments misalign it.
struct BlockHeader {
    // The size at allocation. It stays unchanged when a block shrinks in place, so later calls
    // still see the full capacity.
    std::size_t size;
    void* allocation;
};

BlockHeader headerOf(const void* block) noexcept {
    BlockHeader header{};
    std::memcpy(&header, static_cast<const std::byte*>(block) - sizeof header, sizeof header);
    return header;
}

/// Leaves room for the header and for rounding up, wherever `malloc` puts the allocation.
std::size_t allocationSize(std::size_t size, std::size_t alignment) noexcept {
    // With a 16-byte header, 100 bytes at alignment 64 take 100 + 16 + 63 = 179.
    std::size_t total = 0;
    if (__builtin_add_overflow(size, sizeof(BlockHeader) + alignment - 1, &total))
        outOfMemory();
    return total;
}

void* allocateAligned(std::size_t size, std::size_t alignment) noexcept {
    void* allocation = std::malloc(allocationSize(size, alignment));
    if (!allocation)
        outOfMemory();

    std::byte* block = static_cast<std::byte*>(allocation) + sizeof(BlockHeader);
    // Adds the distance to the next multiple of the alignment: at 64, address 0x1010 moves by 0x30
    // to 0x1040. The mask works for powers of two alone.
    block += -reinterpret_cast<std::uintptr_t>(block) & (alignment - 1);

    const BlockHeader header{size, allocation};
    std::memcpy(block - sizeof header, &header, sizeof header);
    return block;
}

} // namespace

void outOfMemory(const char* file, int line) noexcept {
    std::fprintf(stderr, "%s:%d: Memory allocation failed\n", file, line);
    std::abort();
}

void* alignedReallocImpl(void* block, std::size_t size, std::size_t alignment) noexcept {
    if (alignment == 1) {
        void* moved = std::realloc(block, size);
        // A null result for size 0 is no failure.
        if (!moved && size > 0)
            outOfMemory();
        return moved;
    }
    if (!block)
        return allocateAligned(size, alignment);

    const BlockHeader old = headerOf(block);
    const std::size_t needed = allocationSize(size, alignment);
    const std::size_t held = allocationSize(old.size, alignment);
    // At alignment 64 with a 16-byte header, 1000 bytes hold 1079. Shrinking to 200 needs 279,
    // more than 1079 / 4, and stays; shrinking to 100 needs 179 and moves.
    if (needed <= held && held / 4 < needed)
        return block;

    void* moved = allocateAligned(size, alignment);
    std::memcpy(moved, block, std::min(old.size, size));
    std::free(old.allocation);
    return moved;
}

void alignedRelease(void* block, std::size_t alignment) noexcept {
    if (block)
        std::free(alignment == 1 ? block : headerOf(block).allocation);
}

} // namespace varno
