#pragma once

#include "core/allocation.h"

#include <cstddef>
#include <cstdlib>
#include <type_traits>
#include <utility>

namespace varno {

/// Hands out elements from a chain of fixed-size blocks. Nothing is freed until destruction:
/// `reset` starts again at the first block, so a user that needs as many elements every time stops
/// allocating after the first round. Elements are plain data and are never destroyed one by one.
template <class T, std::size_t blockSize>
class ArenaAllocator {
    static_assert(std::is_trivially_destructible_v<T>);

public:
    ArenaAllocator() = default;
    ArenaAllocator(const ArenaAllocator&) = delete;
    ArenaAllocator& operator=(const ArenaAllocator&) = delete;

    ~ArenaAllocator() {
        while (first)
            std::free(std::exchange(first, first->next));
    }

    /// An element with indeterminate contents, valid until the next `reset`.
    T* allocate() noexcept {
        if (!current) {
            if (!first)
                first = newBlock();
            current = first;
            used = 0;
        } else if (used == blockSize) {
            if (!current->next)
                current->next = newBlock();
            current = current->next;
            used = 0;
        }
        return &current->elements[used++];
    }

    void reset() noexcept {
        current = first;
        used = 0;
    }

private:
    struct Block {
        Block* next;
        T elements[blockSize];
    };

    static Block* newBlock() noexcept {
        auto* block = static_cast<Block*>(std::malloc(sizeof(Block)));
        if (!block)
            outOfMemory();
        block->next = nullptr;
        return block;
    }

    Block* first = nullptr;
    Block* current = nullptr;
    std::size_t used = 0; // elements taken from `current`
};

} // namespace varno
