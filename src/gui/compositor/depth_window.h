#pragma once

#include "core/fatal.h"
#include "core/vec.h"
#include "graphics/box.h"
#include "graphics/image_ref.h"
#include "gui/compositor/pixel_lanes.h"

#include <algorithm>
#include <cstddef>

namespace varno::compositor {

/// A float copy of a rectangle of the depth map in which every position beyond the picture holds
/// the nearest edge pixel: what the depth's replicated border, or a clamped coordinate, reads
/// there. Passes load four neighbours at once from it with no bounds to check. One per worker;
/// only `reserve` allocates.
class DepthWindow {
public:
    void reserve(int columns, int rows) {
        stride = roundUpToGroup(columns);
        capacity = rows;
        values.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(rows));
    }

    /// Copies `window`, which may reach beyond the picture.
    void load(const ImageRef<L16>& depth, box2i window) noexcept {
        require(window.width() <= stride && window.height() <= capacity);
        area = window;
        for (int y = window.y1; y < window.y2; ++y) {
            const L16* source = depth.scanline(std::clamp(y, 0, depth.height - 1));
            float* copy = at(window.x1, y);
            for (int x = window.x1; x < window.x2;) {
                if (x < 0 || x >= depth.width) {
                    *copy++ = source[std::clamp(x, 0, depth.width - 1)].l;
                    ++x;
                    continue;
                }
                const int count = std::min({groupSize, depth.width - x, window.x2 - x});
                storeFloats(copy, loadDepth(source + x, count), count);
                copy += count;
                x += count;
            }
        }
    }

    /// The depth at (x, y) and at the positions to its right.
    float* at(int x, int y) noexcept {
        return values.data() + static_cast<std::ptrdiff_t>(y - area.y1) * stride + (x - area.x1);
    }

private:
    AlignedBuffer<float> values;
    int stride = 0;
    int capacity = 0;
    box2i area;
};

} // namespace varno::compositor
