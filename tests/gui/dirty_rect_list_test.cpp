/*
 * Checks the bookkeeping of changed screen areas: a list that stores rectangles without overlap, a
 * function that does the same for a whole vector, and one that cuts areas into tiles. Small cases
 * compare exact boxes. Random cases paint boxes onto a 64 x 64 grid and compare pixel counts, so
 * they don't depend on how the code splits a box. A last test adds from four threads while a fifth
 * keeps pulling.
 */
#include "gui/dirty_rect_list.h"

#include "support/threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>
#include <vector>

namespace varno {
namespace {

// Boxes given to `coverage` must stay within 0 to 64 on both axes, because it indexes the grid
// without checking.
constexpr int gridSide = 64;

/// How many boxes cover each pixel of a 64 x 64 grid.
std::vector<int> coverage(std::span<const box2i> boxes) {
    std::vector<int> counts(gridSide * gridSide, 0);
    // A box with no width or height adds nothing, since its loops never run. A pixel under two
    // boxes counts 2, which is how an overlap shows.
    for (const box2i& b : boxes)
        for (int y = b.y1; y < b.y2; ++y)
            for (int x = b.x1; x < b.x2; ++x)
                ++counts[y * gridSide + x];
    return counts;
}

/// Every covered pixel once, nothing else.
std::vector<int> unionOf(std::span<const box2i> boxes) {
    std::vector<int> counts = coverage(boxes);
    for (int& c : counts)
        c = std::min(c, 1);
    return counts;
}

box2i randomBox(std::mt19937& random) {
    // Both ends are inclusive, so a box may reach the grid's far edge at 64. Equal draws give an
    // empty box, so the random tests feed those in too.
    std::uniform_int_distribution<int> coordinate(0, gridSide);
    const int xa = coordinate(random);
    const int xb = coordinate(random);
    const int ya = coordinate(random);
    const int yb = coordinate(random);
    return {std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb)};
}

std::vector<box2i> drain(DirtyRectList& list) {
    Vec<box2i> pulled;
    // Pulling empties the list, so a test that needs the contents twice must keep this result.
    list.pullAllRectangles(pulled);
    return {pulled.begin(), pulled.end()};
}

TEST(DirtyRectList, EmptyAndCoveredRectanglesChangeNothing) {
    DirtyRectList list;
    list.addRect({10, 10, 30, 30});
    list.addRect({5, 5, 5, 40});    // no width
    list.addRect({12, 12, 20, 20}); // inside the stored one
    EXPECT_EQ(drain(list), (std::vector<box2i>{{10, 10, 30, 30}}));
}

TEST(DirtyRectList, CoveringRectangleReplacesThoseInside) {
    DirtyRectList list;
    list.addRect({0, 0, 4, 4});
    list.addRect({10, 10, 12, 12});
    list.addRect({40, 40, 50, 50});
    list.addRect({0, 0, 20, 20});
    std::vector<box2i> stored = drain(list);
    // Sorted so that the check doesn't depend on the storage order; the two left edges, 0 and 40,
    // differ.
    std::sort(stored.begin(), stored.end(), [](box2i a, box2i b) { return a.x1 < b.x1; });
    EXPECT_EQ(stored, (std::vector<box2i>{{0, 0, 20, 20}, {40, 40, 50, 50}}));
}

TEST(DirtyRectList, PartialOverlapKeepsTheOldPartsAroundTheNewOne) {
    DirtyRectList list;
    // The 10 x 10 boxes share 25 pixels. The old one keeps 75 of its 100: 5 x 5 on the right and
    // 10 x 5 below.
    list.addRect({5, 5, 15, 15});
    list.addRect({0, 0, 10, 10});
    // The old box's top and left bands are empty; its right and bottom bands remain.
    EXPECT_EQ(drain(list), (std::vector<box2i>{{10, 5, 15, 10}, {5, 10, 15, 15}, {0, 0, 10, 10}}));
}

TEST(DirtyRectList, PullAppendsAndEmpties) {
    DirtyRectList list;
    list.addRect({1, 2, 3, 4});
    // The box already there shows that pulling appends instead of overwriting.
    Vec<box2i> destination{{7, 7, 8, 8}};
    list.pullAllRectangles(destination);
    EXPECT_EQ(std::vector<box2i>(destination.begin(), destination.end()),
              (std::vector<box2i>{{7, 7, 8, 8}, {1, 2, 3, 4}}));
    EXPECT_TRUE(drain(list).empty());
}

TEST(DirtyRectList, RandomAdditionsStayDisjointAndCoverTheirUnion) {
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        DirtyRectList list;
        std::vector<box2i> added;
        for (int i = 0; i < 12; ++i) {
            added.push_back(randomBox(random));
            list.addRect(added.back());
        }
        const std::vector<box2i> stored = drain(list);
        // Plain counts on the left, counts capped at 1 on the right: a stored overlap would give 2
        // against 1, a lost pixel 0 against 1.
        EXPECT_EQ(coverage(stored), unionOf(added)) << "round " << round;
        // Empty boxes cover no pixel, so the comparison above can't notice them.
        for (const box2i& b : stored)
            EXPECT_FALSE(b.empty());
    }
}

TEST(RemoveOverlappingAreas, SmallCases) {
    const struct {
        std::vector<box2i> boxes;
        std::vector<box2i> expected;
    } cases[] = {
        {{{0, 0, 10, 10}, {0, 0, 10, 10}}, {{0, 0, 10, 10}}},
        {{{0, 0, 10, 10}, {2, 2, 5, 5}}, {{0, 0, 10, 10}}},
        {{{2, 2, 5, 5}, {0, 0, 10, 10}}, {{0, 0, 10, 10}}},
        {{{3, 3, 3, 9}, {1, 1, 2, 2}}, {{1, 1, 2, 2}}},
        {{{4, 4, 9, 2}}, {}}, // negative height: no area
    };
    for (const auto& c : cases) {
        Vec<box2i> boxes;
        boxes.append(c.boxes);
        Vec<box2i> filtered{{50, 50, 51, 51}};
        removeOverlappingAreas(boxes, filtered);
        std::vector<box2i> expected{{50, 50, 51, 51}}; // what was there stays
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(std::vector<box2i>(filtered.begin(), filtered.end()), expected);
    }
}

TEST(RemoveOverlappingAreas, RandomListsBecomeDisjointWithTheSameUnion) {
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        Vec<box2i> boxes;
        // Lists of 1 to 15 boxes, each length 20 times over the 300 rounds.
        const int count = 1 + round % 15;
        for (int i = 0; i < count; ++i)
            boxes.pushBack(randomBox(random));
        // Taken before the call, because the same vector is compared with it again afterwards.
        const std::vector<int> before = unionOf(boxes);
        Vec<box2i> filtered;
        removeOverlappingAreas(boxes, filtered);
        EXPECT_EQ(coverage(filtered), before) << "round " << round;
        EXPECT_EQ(unionOf(boxes), before) << "the work list keeps its union";
    }
}

TEST(TileAreas, TilesStartAtEachAreasCornerRowByRow) {
    Vec<box2i> tiles{{0, 0, 1, 1}};
    // The first area is 130 x 70, so its columns are 64, 64 and 2 wide and its rows 64 and 6 high.
    // The second has no width and yields no tile.
    const box2i areas[] = {{10, 20, 140, 90}, {0, 0, 0, 5}};
    tileAreas(areas, 64, 64, tiles);
    EXPECT_EQ(std::vector<box2i>(tiles.begin(), tiles.end()),
              (std::vector<box2i>{{0, 0, 1, 1},
                                  {10, 20, 74, 84},
                                  {74, 20, 138, 84},
                                  {138, 20, 140, 84},
                                  {10, 84, 74, 90},
                                  {74, 84, 138, 90},
                                  {138, 84, 140, 90}}));
}

TEST(DirtyRectListThreads, ConcurrentAdditionsAllArriveDisjoint) {
    DirtyRectList list;
    std::vector<box2i> added[4];
    std::vector<std::jthread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&list, &mine = added[t], t] {
            std::mt19937 random(static_cast<unsigned>(t));
            for (int i = 0; i < 400; ++i) {
                mine.push_back(randomBox(random));
                list.addRect(mine.back());
            }
        });
    std::vector<box2i> pulled;
    std::atomic<bool> writing = true;
    std::jthread reader([&] {
        while (writing) {
            const std::vector<box2i> some = drain(list);
            pulled.insert(pulled.end(), some.begin(), some.end());
        }
    });
    // Destroying the jthreads joins them, so every addition is done before the reader is told to
    // stop.
    writers.clear();
    writing = false;
    reader.join();
    // Picks up what was added after the reader's last pull.
    const std::vector<box2i> rest = drain(list);
    pulled.insert(pulled.end(), rest.begin(), rest.end());

    std::vector<box2i> all;
    for (const auto& mine : added)
        all.insert(all.end(), mine.begin(), mine.end());
    // Unions, not plain counts: a pixel pulled once may be added and pulled again later.
    EXPECT_EQ(unionOf(pulled), unionOf(all));
}

} // namespace
} // namespace varno
