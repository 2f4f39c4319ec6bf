/*
 * Generates the order in which a subband's positions are listed: raster, snake, Morton or Hilbert.
 * SQZ_scan_init reads scan_order, which the caller must have set, puts the scan on the first
 * position and installs the step routine; each step then moves x and y on or answers 0. The snake,
 * Morton and Hilbert states share one union, so a step routine may run only after the init of its
 * own order. SQZ_scan_fill_nodes lists a whole band at once, with separate loops for raster and
 * snake that must keep to the same order as their step routines.
 */
#include "image/sqz/sqz_scan.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace ocrin {
namespace {

constexpr std::int64_t snakeBlockWidth = 4;
constexpr std::int64_t snakeBlockHeight = 15;

// Rounds up for a >= 0 and b > 0: ceilDiv(9, 4) is 12 / 4 = 3.
std::int64_t ceilDiv(std::int64_t a, std::int64_t b) {
    return (a + b - 1) / b;
}

/// The next candidate of a search that swings around its start: too far either way gives the
/// whole side, nothing gives 1.
std::int64_t nextCandidate(std::int64_t candidate, std::int64_t side) {
    // The whole side ends both block size searches: it gives a single column, or a height without
    // remainder.
    if (candidate < 0 || candidate > side)
        return side;
    return candidate == 0 ? 1 : candidate;
}

// Snake.

void enterSnakeRow(SQZ_scan_context_t& scan) {
    auto& s = scan.order_state.snake;
    // Odd block columns are walked bottom to top, so the counter is mirrored: in a block 15 high,
    // counter 0 is row 14.
    const std::int64_t rowInBlock =
        s.column_odd ? s.current_height - 1 - s.row_counter : s.row_counter;
    // The direction follows the row's place in the block, not the counter, so it carries over
    // between blocks. In block row 0 with height 15, column 0 ends on row 14 going right, and
    // column 1 starts on row 14 going right too.
    s.right_to_left = (rowInBlock + s.block_row) % 2 != 0;
    s.column_in_block = 0;
    scan.y = s.origin_y + rowInBlock;
    scan.x = s.right_to_left ? s.origin_x + s.current_width - 1 : s.origin_x;
}

void enterSnakeBlock(SQZ_scan_context_t& scan) {
    auto& s = scan.order_state.snake;
    // Odd block rows take the columns backwards: with 3 columns, counter 0 is column 2, directly
    // below the block where the row above ended.
    s.block_column = s.block_row % 2 == 0 ? s.block_counter : s.columns - 1 - s.block_counter;
    s.column_odd = s.block_column % 2 != 0;
    // The short blocks sit at the right and bottom edges whatever the walking direction, hence the
    // test on block_column and not on block_counter.
    s.current_width = s.block_column == s.columns - 1 ? s.last_width : s.block_width;
    s.current_height = s.block_row == s.rows - 1 ? s.last_height : s.block_height;
    s.origin_x = s.block_column * s.block_width;
    s.origin_y = s.block_row * s.block_height;
    s.row_counter = 0;
    enterSnakeRow(scan);
}

// Morton.

/// The bits of `v` at even positions, packed: bit 2i becomes bit i.
std::uint64_t evenBits(std::uint64_t v) {
    // Each step closes the gaps between ever larger groups of bits: 0b010101 becomes 0b010011,
    // then 0b000111.
    v &= 0x5555555555555555u;
    v = (v | v >> 1) & 0x3333333333333333u;
    v = (v | v >> 2) & 0x0F0F0F0F0F0F0F0Fu;
    v = (v | v >> 4) & 0x00FF00FF00FF00FFu;
    v = (v | v >> 8) & 0x0000FFFF0000FFFFu;
    v = (v | v >> 16) & 0x00000000FFFFFFFFu;
    return v;
}

/// 0 for 1, else the binary digits of n - 1.
int mortonBits(std::uint64_t n) {
    return n <= 1 ? 0 : static_cast<int>(std::bit_width(n - 1));
}

/// Whether `code` lies inside the band; places the scan on it if so.
bool placeMorton(SQZ_scan_context_t& scan, std::uint64_t code) {
    const auto& s = scan.order_state.morton;
    // The low 2m bits interleave x and y inside a square of side 2^m; the bits above them number
    // the square along the longer side. For a 5 x 3 band m is 2: code 18 has low = 2, so e = 0 and
    // o = 1, and high = 1 << 2 = 4, which gives (4, 1). Code 20 gives x = 6 and is turned down.
    const std::uint64_t low = code & s.mask;
    const std::uint64_t e = evenBits(low);
    const std::uint64_t o = evenBits(low >> 1);
    const std::uint64_t high = (code >> (2 * s.m)) << s.m;
    const std::uint64_t x = scan.width > scan.height ? high | e : e;
    const std::uint64_t y = scan.width > scan.height ? o : high | o;
    if (x >= static_cast<std::uint64_t>(scan.width) || y >= static_cast<std::uint64_t>(scan.height))
        return false;
    scan.x = static_cast<std::int64_t>(x);
    scan.y = static_cast<std::int64_t>(y);
    return true;
}

// Hilbert.

std::int32_t sign(std::int32_t v) {
    return (v > 0) - (v < 0);
}

void pushFrame(SQZ_hilbert_state_t& s, SQZ_hilbert_frame_t frame) {
    s.stack[static_cast<std::size_t>(s.frames++)] = frame;
}

/// Replaces a frame of both sides above 1 by its parts, the first of them on top.
void splitFrame(SQZ_hilbert_state_t& s, const SQZ_hilbert_frame_t& f, std::int32_t w,
                std::int32_t h) {
    // One component of each vector is 0, so these signs form a unit step along it, and ax2 + ay2
    // is a signed half length.
    const std::int32_t dax = sign(f.ax);
    const std::int32_t day = sign(f.ay);
    const std::int32_t dbx = sign(f.bx);
    const std::int32_t dby = sign(f.by);
    std::int32_t ax2 = f.ax / 2;
    std::int32_t ay2 = f.ay / 2;
    std::int32_t bx2 = f.bx / 2;
    std::int32_t by2 = f.by / 2;
    // A frame more than one and a half times as long as it is high is cut across its length only.
    // 8 x 5 has 16 > 15 and becomes two frames of 4 x 5. 6 x 2 has an odd half of 3, which moves
    // to 4 and leaves 4 x 2 and 2 x 2.
    if (2 * w > 3 * h) {
        if (w > 2 && (ax2 + ay2) % 2 != 0) {
            ax2 += dax;
            ay2 += day;
        }
        // The last push is taken first, so the parts are pushed in reverse order of the walk.
        pushFrame(s, {f.x + ax2, f.y + ay2, f.ax - ax2, f.ay - ay2, f.bx, f.by});
        pushFrame(s, {f.x, f.y, ax2, ay2, f.bx, f.by});
        return;
    }
    if (h > 2 && (bx2 + by2) % 2 != 0) {
        bx2 += dbx;
        by2 += dby;
    }
    // Three parts: out along b with the axes swapped, across the full a, then back along -b from
    // the far end. A 2 x 2 frame at (0, 0) with a = (2, 0) and b = (0, 2) thus gives (0, 0), then
    // (0, 1) and (1, 1), then (1, 0).
    pushFrame(s, {f.x + (f.ax - dax) + (bx2 - dbx), f.y + (f.ay - day) + (by2 - dby), -bx2, -by2,
                  -(f.ax - ax2), -(f.ay - ay2)});
    pushFrame(s, {f.x + bx2, f.y + by2, f.ax, f.ay, f.bx - bx2, f.by - by2});
    pushFrame(s, {f.x, f.y, bx2, by2, ax2, ay2});
}

/// Unfolds frames until one is a straight run, and places the scan on its first position.
bool enterHilbertLeaf(SQZ_scan_context_t& scan) {
    auto& s = scan.order_state.hilbert;
    while (s.frames > 0) {
        const SQZ_hilbert_frame_t f = s.stack[static_cast<std::size_t>(--s.frames)];
        const std::int32_t w = std::abs(f.ax + f.ay);
        const std::int32_t h = std::abs(f.bx + f.by);
        if (h == 1 || w == 1) {
            const bool alongA = h == 1;
            s.step_x = alongA ? sign(f.ax) : sign(f.bx);
            s.step_y = alongA ? sign(f.ay) : sign(f.by);
            s.leaf_length = alongA ? w : h;
            s.leaf_produced = 0;
            // A side of 0 next to a side of 1 makes a run without positions, so the next frame is
            // tried.
            if (s.leaf_length == 0)
                continue;
            scan.x = f.x;
            scan.y = f.y;
            // The scan already stands on the run's first position, so that one counts as produced.
            s.leaf_produced = 1;
            return true;
        }
        splitFrame(s, f, w, h);
    }
    // With -1 here, another step finds no frames and answers 0 again.
    s.leaf_produced = -1;
    return false;
}

} // namespace

int SQZ_scan_raster(SQZ_scan_context_t& scan) noexcept {
    if (++scan.x < scan.width)
        return 1;
    scan.x = 0;
    return ++scan.y < scan.height ? 1 : 0;
}

int SQZ_scan_init_snake_context(SQZ_scan_context_t& scan, std::int64_t width, std::int64_t height,
                                std::int64_t preferredWidth,
                                std::int64_t preferredHeight) noexcept {
    auto& s = scan.order_state.snake;
    // An odd number of block columns brings each block row to the side where the next begins.
    std::int64_t b = std::min(preferredWidth, width);
    // The step grows and changes sign each time, so candidates swing around the start: from 4 they
    // are 5, 3, 6, 2. Width 8 gives 2 columns with 4 and with 5, then 3 columns with 3, and stops
    // there.
    for (std::int64_t step = 1; ceilDiv(width, b) % 2 == 0;) {
        b = nextCandidate(b + step, width);
        step = step > 0 ? -(step + 1) : -(step - 1);
    }
    // An odd last block row ends on the side where it started.
    std::int64_t h = std::min(preferredHeight, height);
    // Steps of 2 keep the parity of the start unless nextCandidate steps in. Height 32 leaves 2
    // with 15, then 15 with 17, which is odd and ends the search.
    for (std::int64_t step = 2; height % h != 0 && height % h % 2 == 0;) {
        h = nextCandidate(h + step, height);
        if (height % h == 0)
            break;
        step = step > 0 ? -(step + 2) : -(step - 2);
    }
    s.block_width = b;
    s.block_height = h;
    s.columns = ceilDiv(width, b);
    s.rows = ceilDiv(height, h);
    // A remainder of 0 means that the last block is a full one, not an empty one.
    s.last_width = width % b == 0 ? b : width % b;
    s.last_height = height % h == 0 ? h : height % h;
    s.block_row = 0;
    s.block_counter = 0;
    enterSnakeBlock(scan);
    return 0;
}

int SQZ_scan_snake(SQZ_scan_context_t& scan) noexcept {
    auto& s = scan.order_state.snake;
    if (++s.column_in_block < s.current_width) {
        scan.x += s.right_to_left ? -1 : 1;
        return 1;
    }
    if (++s.row_counter < s.current_height) {
        enterSnakeRow(scan);
        return 1;
    }
    // block_row must move on before enterSnakeBlock, which derives the column order and the block
    // height from it.
    if (++s.block_counter == s.columns) {
        if (++s.block_row == s.rows)
            return 0;
        s.block_counter = 0;
    }
    enterSnakeBlock(scan);
    return 1;
}

int SQZ_scan_morton(SQZ_scan_context_t& scan) noexcept {
    auto& s = scan.order_state.morton;
    // The init already stands on code 0, which is (0, 0), so the search starts at the next code
    // and passes over those outside the band.
    while (++s.code < s.count)
        if (placeMorton(scan, s.code))
            return 1;
    return 0;
}

int SQZ_scan_hilbert(SQZ_scan_context_t& scan) noexcept {
    auto& s = scan.order_state.hilbert;
    // leaf_produced includes the current position, so a run of length 1 goes straight on to the
    // next leaf.
    if (s.leaf_produced >= 0 && s.leaf_produced < s.leaf_length) {
        scan.x += s.step_x;
        scan.y += s.step_y;
        ++s.leaf_produced;
        return 1;
    }
    return enterHilbertLeaf(scan) ? 1 : 0;
}

int SQZ_scan_init(SQZ_scan_context_t& scan, const SQZ_dwt_subband_t& band) noexcept {
    scan.width = static_cast<std::int64_t>(band.width);
    scan.height = static_cast<std::int64_t>(band.height);
    scan.x = 0;
    scan.y = 0;
    switch (scan.scan_order) {
    case SQZ_raster:
        scan.next_position = SQZ_scan_raster;
        return 0;
    case SQZ_snake:
        scan.next_position = SQZ_scan_snake;
        return SQZ_scan_init_snake_context(scan, scan.width, scan.height, snakeBlockWidth,
                                           snakeBlockHeight);
    case SQZ_morton: {
        auto& s = scan.order_state.morton;
        s.m = mortonBits(static_cast<std::uint64_t>(std::min(scan.width, scan.height)));
        s.mask = (std::uint64_t{1} << (2 * s.m)) - 1;
        // One bit per binary digit of both sides: 5 x 3 has 3 + 2 bits and so 32 codes, of which
        // 15 lie inside the band.
        s.count = std::uint64_t{1}
                  << (s.m +
                      mortonBits(static_cast<std::uint64_t>(std::max(scan.width, scan.height))));
        s.code = 0;
        scan.next_position = SQZ_scan_morton;
        return 0;
    }
    case SQZ_hilbert: {
        auto& s = scan.order_state.hilbert;
        const auto w = static_cast<std::int32_t>(scan.width);
        const auto h = static_cast<std::int32_t>(scan.height);
        s.frames = 0;
        // The vector a starts along the longer side for either shape of band.
        pushFrame(s, w >= h ? SQZ_hilbert_frame_t{0, 0, w, 0, 0, h}
                            : SQZ_hilbert_frame_t{0, 0, 0, h, w, 0});
        s.leaf_produced = -1;
        enterHilbertLeaf(scan);
        scan.next_position = SQZ_scan_hilbert;
        return 0;
    }
    default:
        return -2;
    }
}

namespace {

template <class Step>
std::uint64_t fillNodes(SQZ_scan_context_t& scan, SQZ_list_node_t* nodes, Step step) {
    std::uint64_t count = 0;
    // The scan stands on its first position already, so it is stored before the first step. This
    // needs a band that is not empty, which SQZ_scan_fill_nodes checks. Nodes hold 16 bits per
    // coordinate, so sides may not exceed 2^16.
    do
        nodes[count++] = {static_cast<std::uint16_t>(scan.x), static_cast<std::uint16_t>(scan.y)};
    while (step(scan) != 0);
    return count;
}

/// One row of a snake block: `width` positions from `x0` on, or back from the other end. Answers
/// the node after the row's last.
SQZ_list_node_t* fillSnakeRow(SQZ_list_node_t* nodes, std::int64_t x0, std::int64_t width,
                              std::uint16_t y, bool rightToLeft) {
    for (std::int64_t i = 0; i < width; ++i)
        *nodes++ = {static_cast<std::uint16_t>(x0 + (rightToLeft ? width - 1 - i : i)), y};
    return nodes;
}

/// The snake order as nested loops over the state that `SQZ_scan_init` set up: block rows top to
/// bottom, their blocks alternately left to right and back, and a block's rows top to bottom, or
/// bottom to top in odd block columns, each in the direction that continues the serpentine.
std::uint64_t fillSnake(const SQZ_snake_state_t& s, SQZ_list_node_t* nodes) {
    // Only the block sizes and counts of the state are read; its cursor does not move.
    SQZ_list_node_t* next = nodes;
    for (std::int64_t blockRow = 0; blockRow < s.rows; ++blockRow) {
        const std::int64_t blockHeight = blockRow == s.rows - 1 ? s.last_height : s.block_height;
        for (std::int64_t k = 0; k < s.columns; ++k) {
            const std::int64_t column = blockRow % 2 == 0 ? k : s.columns - 1 - k;
            const std::int64_t blockWidth = column == s.columns - 1 ? s.last_width : s.block_width;
            const std::int64_t x0 = column * s.block_width;
            for (std::int64_t j = 0; j < blockHeight; ++j) {
                const std::int64_t row = column % 2 != 0 ? blockHeight - 1 - j : j;
                const auto y = static_cast<std::uint16_t>(blockRow * s.block_height + row);
                // The same rule as in enterSnakeRow; the two must change together.
                const bool rightToLeft = (row + blockRow) % 2 != 0;
                next = fillSnakeRow(next, x0, blockWidth, y, rightToLeft);
            }
        }
    }
    return static_cast<std::uint64_t>(next - nodes);
}

} // namespace

std::uint64_t SQZ_scan_fill_nodes(SQZ_scan_context_t& scan, SQZ_list_node_t* nodes) noexcept {
    if (scan.width <= 0 || scan.height <= 0)
        return 0;
    // Each order gets a loop of its own, with its step inlined.
    switch (scan.scan_order) {
    case SQZ_raster: {
        std::uint64_t count = 0;
        for (std::int64_t y = 0; y < scan.height; ++y)
            for (std::int64_t x = 0; x < scan.width; ++x)
                nodes[count++] = {static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)};
        return count;
    }
    case SQZ_snake:
        return fillSnake(scan.order_state.snake, nodes);
    case SQZ_morton:
        return fillNodes(scan, nodes, [](SQZ_scan_context_t& s) { return SQZ_scan_morton(s); });
    default:
        // Anything else is taken for Hilbert, so an order that SQZ_scan_init refused must not get
        // here: its state was not set up.
        return fillNodes(scan, nodes, [](SQZ_scan_context_t& s) { return SQZ_scan_hilbert(s); });
    }
}

} // namespace ocrin
