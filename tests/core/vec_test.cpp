/*
 * Pins down how the vector grows, when it keeps its memory and how often its elements are
 * destroyed. Reference counts stand in for the number of live elements.
 */
#include "core/vec.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace varno {
namespace {

using testing::ElementsAre;

TEST(Vec, TriplesWhileSmallAndThenGrowsByFiveEighths) {
    Vec<double> values;
    std::vector<std::size_t> capacities;
    for (int i = 0; i < 1100; ++i) {
        const std::size_t before = values.capacity();
        values.pushBack(i);
        if (values.capacity() != before)
            capacities.push_back(values.capacity());
    }
    // With n elements needed, a small vector takes 3n: 1 gives 3, 4 give 12. A larger one takes n
    // + n / 2 + n / 8 in whole numbers: 1093 + 546 + 136 = 1775.
    EXPECT_THAT(capacities, ElementsAre(3, 12, 39, 120, 363, 1092, 1775));
    EXPECT_EQ(values[1099], 1099);

    // The limit counts bytes, not elements: 4096 needed bytes still triple to 12288, while 4097
    // give 4097 + 2048 + 512 = 6657.
    for (const auto& [length, grown] : {std::pair{4095u, 12288u}, {4096u, 6657u}}) {
        Vec<std::uint8_t> bytes;
        bytes.resize(length);
        bytes.pushBack(0);
        EXPECT_EQ(bytes.capacity(), grown);
    }
}

TEST(Vec, ResizesExactlyAndKeepsItsMemory) {
    AlignedBuffer<float> samples;
    samples.resize(10);
    const float* memory = samples.data();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % 64, 0u);

    samples.resize(2);
    samples.clear();
    // Neither shrinking nor clearing gave memory back, so the ten elements fit where they were.
    samples.resize(10);
    EXPECT_EQ(samples.capacity(), 10u);
    EXPECT_EQ(samples.data(), memory);
}

TEST(Vec, CanAppendItsOwnElementWhileGrowing) {
    Vec<std::string> words; // short strings point into themselves, so they must really be moved
    words.pushBack("echo");
    // The argument refers into the vector's own storage, so growing must not destroy or move that
    // element before it has been copied.
    for (int i = 0; i < 50; ++i)
        words.pushBack(words[0]);
    for (const std::string& word : words)
        EXPECT_EQ(word, "echo");
}

TEST(Vec, DestroysEveryElementOnce) {
    const auto token = std::make_shared<int>();
    {
        Vec<std::shared_ptr<int>> holders;
        for (int i = 0; i < 20; ++i)
            holders.pushBack(token);
        holders.popBack();
        holders.resize(10);
        // Ten elements are left of the twenty, and the token itself makes eleven.
        EXPECT_EQ(token.use_count(), 11);

        Vec<std::shared_ptr<int>> other = {token, token};
        // The two references held by the target are released and the ten are taken over without
        // copying.
        other = std::move(holders);
        EXPECT_EQ(token.use_count(), 11);
    }
    EXPECT_EQ(token.use_count(), 1);
}

} // namespace
} // namespace varno
