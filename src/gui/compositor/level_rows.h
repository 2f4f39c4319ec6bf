#pragma once

#include "core/vec.h"
#include "gui/compositor/map_sampling.h"

#include <cstddef>

namespace varno::compositor {

/// One mipmap level's lookups for a band of a tile's rows. The horizontal half of a lookup depends
/// only on the level row and the picture column, so it is done once per level row and column and
/// kept here; each pixel then only combines rows. Identical arithmetic to a lookup per pixel.
template <class Value>
struct LevelRows {
    /// The only call that allocates.
    void reserve(int columnCount, int rowCount) {
        stride = columnCount;
        capacity = rowCount;
        values.resize(static_cast<std::size_t>(columnCount) * static_cast<std::size_t>(rowCount));
    }

    bool fits(int firstRow, int lastRow) const noexcept {
        return lastRow - firstRow + 1 <= capacity;
    }

    /// Level row `levelRow`, for a band whose rows start at `first`.
    Value* row(int levelRow) noexcept {
        return values.data() + static_cast<std::ptrdiff_t>(levelRow - first) * stride;
    }

    AlignedBuffer<Value> values;
    int stride = 0;   // values per row: the widest tile, rounded up to a group of four
    int capacity = 0; // rows
    int first = 0;    // the level row in row 0
};

/// At most the level rows that `tileHeight` picture rows read in `level` by bilinear lookups.
inline int linearBandRows(int tileHeight, int level) noexcept {
    return (tileHeight >> level) + 3;
}

/// The same for bicubic lookups, which reach one row further up and one further down.
inline int cubicBandRows(int tileHeight, int level) noexcept {
    return (tileHeight >> level) + 5;
}

/// The largest band from `top` (at most up to `bottom`) for which `fits(top, end)` holds. A band of
/// one row always fits.
template <class Fits>
int bandEnd(int top, int bottom, Fits fits) noexcept {
    int end = bottom;
    while (end - top > 1 && !fits(top, end))
        end = top + (end - top + 1) / 2;
    return end;
}

} // namespace varno::compositor
