/*
 * Compares the tree with std::map under rising, falling and random insertion, then counts
 * references to see that the tree owns its values.
 */
#include "core/btree.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <vector>

namespace varno {
namespace {

TEST(BTree, AgreesWithTheStandardMapInAnyOrderOfInsertion) {
    std::mt19937 random(1);
    const std::function<int(int)> orders[] = {
        [](int i) { return i; }, [](int i) { return -i; },
        [&](int) { return static_cast<int>(random() % 30000); }, // with many duplicates
    };
    for (const auto& keyAt : orders) {
        BTree<int, int> tree;
        std::map<int, int> expected;
        EXPECT_EQ(tree.find(0), nullptr);
        for (int i = 0; i < 40000; ++i) { // enough for four levels
            // Doubled keys are even, so key + 1 is a certain miss that still falls between stored
            // neighbours.
            const int key = 2 * keyAt(i);
            // Both calls report whether the key was new. A duplicate must leave the first value in
            // place, which the value comparison below would reveal.
            ASSERT_EQ(tree.insert(key, i), expected.emplace(key, i).second);
        }
        EXPECT_EQ(tree.size(), expected.size());

        std::vector<std::pair<const int, int>> visited;
        tree.forEach([&](int key, int value) { visited.emplace_back(key, value); });
        EXPECT_TRUE(std::ranges::equal(visited, expected));

        for (const auto& [key, value] : expected) {
            ASSERT_TRUE(tree.find(key) && *tree.find(key) == value) << key;
            ASSERT_EQ(tree.find(key + 1), nullptr) << key;
        }
    }
}

TEST(BTree, OwnsValuesThatCanBeReplacedInPlace) {
    const auto token = std::make_shared<int>();
    {
        BTree<int, std::shared_ptr<int>> tree;
        for (int key = 0; key < 1000; ++key)
            tree.insert(key, token);
        *tree.find(15) = nullptr;
        // The tree took 1000 copies beside the token itself, 1001 in all, and overwriting the one
        // at key 15 gave one back.
        EXPECT_EQ(token.use_count(), 1000);
    }
    EXPECT_EQ(token.use_count(), 1);
}

} // namespace
} // namespace varno
