/*
 * Sorts several shapes of input at many lengths, compares each result with
 * std::ranges::stable_sort and bounds the scratch memory used.
 */
#include "core/tim_sort.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace varno {
namespace {

struct Item {
    int key;
    // The original position. It takes part in the comparison of items, so two equal keys that
    // changed places show up as a difference.
    int arrival;

    bool operator==(const Item&) const = default;
};

TEST(TimSort, AgreesWithTheStandardStableSort) {
    std::mt19937 random(1);
    const struct {
        const char* shape;
        // In the shape with equal pairs the keys run 0, 0, -1, -1, so reversing the whole run
        // would swap equal items.
        std::function<int(int)> keyAt;
    } cases[] = {
        {"random", [&](int) { return static_cast<int>(random() % 100000); }},
        {"few keys", [&](int) { return static_cast<int>(random() % 5); }},
        {"ascending", [](int i) { return i; }},
        {"descending", [](int i) { return -i; }},
        {"descending in equal pairs", [](int i) { return -i / 2; }},
        {"runs of uneven length",
         [&, level = 0](int) mutable { return level = random() % 200 ? level + 1 : 0; }},
    };
    for (const auto& c : cases) {
        for (const int count : {0, 1, 2, 3, 63, 64, 65, 129, 1000, 20000}) {
            std::vector<Item> items(count);
            for (int i = 0; i < count; ++i)
                items[i] = {c.keyAt(i), i};
            std::vector<Item> expected = items;
            std::ranges::stable_sort(expected, {}, &Item::key);

            Vec<Item> scratch;
            // The keys are small enough that their difference cannot overflow an int.
            timSort(items, scratch, [](Item a, Item b) { return a.key - b.key; });
            EXPECT_EQ(items, expected) << c.shape << ", " << count;
            // Below 64 items no scratch memory may be taken, and from there on at most half the
            // length: 32 items for 65.
            EXPECT_LE(scratch.capacity(), count < 64 ? 0u : count / 2u) << c.shape;
        }
    }
}

} // namespace
} // namespace varno
