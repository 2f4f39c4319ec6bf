/*
 * Exercises the aligned allocation functions and the owning pointers built on them. A block starts
 * as a reallocation of null, is resized through the same function and ends in alignedRelease, with
 * one alignment kept throughout its life. The death tests cover requests that cannot be met.
 */
#include "core/allocation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace varno {
namespace {

TEST(Allocation, AlignedBlocksKeepAlignmentAndContentsAsTheyGrow) {
    for (const std::size_t alignment : {1, 2, 8, 16, 64, 4096}) {
        void* block = alignedReallocImpl(nullptr, 6, alignment);
        std::memcpy(block, "hello", 6);
        // The last size shrinks the block to 6 bytes, just enough for "hello" and its terminator.
        for (const std::size_t size : {7, 1000, 100000, 6}) {
            block = alignedReallocImpl(block, size, alignment);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u);
            EXPECT_STREQ(static_cast<char*>(block), "hello");
            static_cast<char*>(block)[size - 1] = 0; // for the address sanitizer to judge
        }
        alignedRelease(block, alignment);
        alignedRelease(nullptr, alignment);
    }
}

TEST(Allocation, ABlockMovesOnlyToGrowOrToShrinkByFour) {
    const struct {
        std::size_t size;
        bool stays;
    } cases[] = {{101, false}, {100, true}, {2, true}, {1, false}, {0, false}};
    for (const auto& c : cases) {
        void* before = alignedReallocImpl(nullptr, 100, 16);
        void* after = alignedReallocImpl(before, c.size, 16);
        // Even size 0 has to yield a real block, which is released like the others.
        EXPECT_NE(after, nullptr);
        EXPECT_EQ(after == before, c.stays) << c.size;
        alignedRelease(after, 16);
    }
}

TEST(Allocation, AnObjectCanBeOwnedThroughItsSecondBase) {
    struct First {
        virtual ~First() = default;
    };
    struct Second {
        virtual ~Second() = default;
    };
    struct Both final : First, Second {
        explicit Both(bool& flag) : destroyed(flag) {}
        ~Both() override { destroyed = true; }
        bool& destroyed;
    };

    bool destroyed = false;
    // Second is the later base, so in the usual object layout the owner's pointer is not the
    // address the allocation returned. Releasing must still find the start of the block.
    Owned<Second> owner = mallocNew<Both>(destroyed);
    owner.reset();
    EXPECT_TRUE(destroyed);
}

TEST(AllocationDeathTest, RunningOutOfMemoryNamesTheSiteAndAborts) {
    const char* report = "core/allocation\\.(h|cpp):[0-9]+: Memory allocation failed";
    EXPECT_DEATH(alignedReallocImpl(nullptr, SIZE_MAX / 4, 1), report);
    EXPECT_DEATH(alignedReallocImpl(nullptr, SIZE_MAX / 4, 16), report);
    // Adding even 16 bytes to this size would wrap round to a tiny request.
    EXPECT_DEATH(alignedReallocImpl(nullptr, SIZE_MAX - 8, 16), report);
    // Eight times SIZE_MAX / 4 does not fit in size_t, so the multiplication itself has to be
    // checked.
    EXPECT_DEATH(byteSizeOf<double>(SIZE_MAX / 4), report);
}

} // namespace
} // namespace varno
