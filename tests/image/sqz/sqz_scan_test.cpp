#include "image/sqz/sqz_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace ocrin {
namespace {

using Path = std::vector<std::pair<int, int>>;

Path scanPath(SQZ_scan_order_t order, int width, int height) {
    SQZ_dwt_subband_t band;
    band.width = static_cast<std::uint64_t>(width);
    band.height = static_cast<std::uint64_t>(height);
    SQZ_scan_context_t scan{};
    scan.scan_order = order;
    EXPECT_EQ(SQZ_scan_init(scan, band), 0);
    Path path;
    do
        path.emplace_back(static_cast<int>(scan.x), static_cast<int>(scan.y));
    while (scan.next_position(scan) != 0 &&
           path.size() <= static_cast<std::size_t>(width * height));
    return path;
}

TEST(SqzScan, SmallBandsFollowTheirOrder) {
    const struct {
        SQZ_scan_order_t order;
        int width, height;
        Path expected;
    } cases[] = {
        {SQZ_raster, 3, 2, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
        // One block: 4 columns would make two, so the block widens to 5.
        {SQZ_snake,
         5,
         3,
         {{0, 0},
          {1, 0},
          {2, 0},
          {3, 0},
          {4, 0},
          {4, 1},
          {3, 1},
          {2, 1},
          {1, 1},
          {0, 1},
          {0, 2},
          {1, 2},
          {2, 2},
          {3, 2},
          {4, 2}}},
        // Blocks 3, 3 and 2 wide and one block row of even height: the odd block column runs
        // bottom up, and the path jumps between blocks.
        {SQZ_snake,
         8,
         2,
         {{0, 0},
          {1, 0},
          {2, 0},
          {2, 1},
          {1, 1},
          {0, 1},
          {5, 1},
          {4, 1},
          {3, 1},
          {3, 0},
          {4, 0},
          {5, 0},
          {6, 0},
          {7, 0},
          {7, 1},
          {6, 1}}},
        {SQZ_morton, 4, 2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {3, 0}, {2, 1}, {3, 1}}},
        {SQZ_morton, 2, 3, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}},
        {SQZ_hilbert,
         4,
         4,
         {{0, 0},
          {1, 0},
          {1, 1},
          {0, 1},
          {0, 2},
          {0, 3},
          {1, 3},
          {1, 2},
          {2, 2},
          {2, 3},
          {3, 3},
          {3, 2},
          {3, 1},
          {2, 1},
          {2, 0},
          {3, 0}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scanPath(c.order, c.width, c.height), c.expected)
            << "order " << c.order << ", " << c.width << " x " << c.height;
}

TEST(SqzScan, SnakeBlocksAreFifteenRowsOrTheNearestOddRemainder) {
    // 12 wide gives three 4-wide block columns. 32 rows: 15 would leave an even 2, so the blocks
    // are 17 high and the last one 15. The second block runs bottom up from row 16; the second
    // block row runs right to left from its last column.
    const Path path = scanPath(SQZ_snake, 12, 32);
    EXPECT_EQ(path[4 * 17], std::make_pair(4, 16));
    EXPECT_EQ(path[12 * 17], std::make_pair(11, 17));
}

TEST(SqzScan, SnakeStepsToANeighbourWhenBlocksAllowIt) {
    // Five block columns of 4 and three block rows of 15.
    const Path path = scanPath(SQZ_snake, 20, 45);
    for (std::size_t i = 1; i < path.size(); ++i)
        EXPECT_EQ(std::abs(path[i].first - path[i - 1].first) +
                      std::abs(path[i].second - path[i - 1].second),
                  1)
            << "step " << i;
}

TEST(SqzScan, EveryOrderVisitsEachPositionOnce) {
    std::vector<std::pair<int, int>> sizes;
    for (int width = 1; width <= 24; ++width)
        for (int height = 1; height <= 24; ++height)
            sizes.emplace_back(width, height);
    for (const auto& size : {std::pair(1000, 3), std::pair(255, 129), std::pair(64, 200),
                             std::pair(313, 244), std::pair(4096, 1)})
        sizes.push_back(size);
    for (const SQZ_scan_order_t order : {SQZ_raster, SQZ_snake, SQZ_morton, SQZ_hilbert})
        for (const auto& [width, height] : sizes) {
            std::vector<int> visits(static_cast<std::size_t>(width * height));
            bool inside = true;
            for (const auto& [x, y] : scanPath(order, width, height)) {
                inside = inside && x >= 0 && x < width && y >= 0 && y < height;
                if (inside)
                    ++visits[static_cast<std::size_t>(y * width + x)];
            }
            ASSERT_TRUE(inside) << "order " << order << ", " << width << " x " << height;
            ASSERT_EQ(std::count(visits.begin(), visits.end(), 1), width * height)
                << "order " << order << ", " << width << " x " << height;
        }
}

} // namespace
} // namespace ocrin
