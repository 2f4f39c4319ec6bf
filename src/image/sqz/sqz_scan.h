#pragma once

#include "image/sqz/sqz_context.h"

#include <array>
#include <cstdint>

// The four orders in which a band lists its positions. Each visits every (x, y) of a width x
// height band exactly once.

namespace ocrin {

/// Serpentine over blocks: block rows top to bottom, alternately left to right and back.
struct SQZ_snake_state_t {
    std::int64_t block_width, block_height; // chosen so that most moves are to a neighbour
    std::int64_t last_width, last_height;   // of the last block column and row
    std::int64_t columns, rows;             // of blocks
    std::int64_t block_row;
    std::int64_t block_counter; // within the block row
    std::int64_t block_column;  // that the counter maps to
    std::int64_t current_width, current_height, origin_x, origin_y;
    std::int64_t column_in_block, row_counter; // position inside the block
    bool column_odd;
    bool right_to_left; // the current row
};

/// Z order over the largest square of powers of two, repeated along the longer side.
struct SQZ_morton_state_t {
    int m;               // bits of the shorter side
    std::uint64_t mask;  // of the interleaved low 2m bits of a code
    std::uint64_t count; // of codes, some of which fall outside the band
    std::uint64_t code;
};

/// A generalised Hilbert curve over any rectangle, unfolded lazily from a stack of frames: a
/// frame at (x, y) spans the vectors (ax, ay) and (bx, by).
struct SQZ_hilbert_frame_t {
    std::int32_t x, y, ax, ay, bx, by;
};

struct SQZ_hilbert_state_t {
    /// A split replaces one frame by at most three, and halves at least one side, so the stack
    /// never holds more than 1 + 2 x 16 frames for sides below 2^16.
    std::array<SQZ_hilbert_frame_t, 40> stack;
    int frames;
    std::int64_t step_x, step_y; // of the current leaf, a straight run
    std::int64_t leaf_length;
    std::int64_t leaf_produced; // -1 before a leaf is set up
};

struct SQZ_scan_context_t {
    union {
        SQZ_snake_state_t snake;
        SQZ_morton_state_t morton;
        SQZ_hilbert_state_t hilbert;
    } order_state;
    int (*next_position)(SQZ_scan_context_t& scan) noexcept = nullptr;
    std::int32_t scan_order = 0;
    std::int64_t x = 0, y = 0;
    std::int64_t width = 0, height = 0;
};

/// Places (`x`, `y`) on the band's first position; 0, or -2 for an unknown scan order.
int SQZ_scan_init(SQZ_scan_context_t& scan, const SQZ_dwt_subband_t& band) noexcept;

/// Step routines: move to the next position and answer 1, or answer 0 after the last one.
int SQZ_scan_raster(SQZ_scan_context_t& scan) noexcept;
int SQZ_scan_snake(SQZ_scan_context_t& scan) noexcept;
int SQZ_scan_morton(SQZ_scan_context_t& scan) noexcept;
int SQZ_scan_hilbert(SQZ_scan_context_t& scan) noexcept;

/// Sets the snake order up; the last two are the preferred block width and height.
int SQZ_scan_init_snake_context(SQZ_scan_context_t& scan, std::int64_t width, std::int64_t height,
                                std::int64_t preferredWidth, std::int64_t preferredHeight) noexcept;

/// Writes every position of a scan that `SQZ_scan_init` has just started into `nodes`, in order,
/// and answers their count. `nodes` holds width x height.
std::uint64_t SQZ_scan_fill_nodes(SQZ_scan_context_t& scan, SQZ_list_node_t* nodes) noexcept;

} // namespace ocrin
